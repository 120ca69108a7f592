// The page around the program: the canvas, keys, the Ctrl-Break and play-again buttons, and
// what a test can ask of the page (window.introPage). Loaded before dosintro.js, which picks up
// `Module` from here.
"use strict";

const introPage = (() => {
  const params = new URLSearchParams(location.search);
  // ?at=SECONDS holds every run at that emulated time.
  const holdParam = params.has("at") ? Number(params.get("at")) : null;
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { desynchronized: true, alpha: false });
  const statusLine = document.getElementById("status");
  const breakButton = document.getElementById("ctrl-break");
  const againButton = document.getElementById("play-again");
  let keyText = 0; // program memory for the two strings naming a key

  const page = {
    clock: new PageClock(),
    runs: 0,
    running: false,
    exitStatus: null,
    failure: null,
    framesShown: 0,
    firstFrameMilliseconds: null,
  };

  const controls = document.getElementById("controls");

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = (window.innerWidth - 16) * ratio;
    const roomHeight = (window.innerHeight - controls.offsetHeight - 24) * ratio;
    const fits = Math.min(roomWidth / canvas.width, roomHeight / canvas.height);
    // Whole factors of device pixels keep every emulated pixel the same size. A window with room
    // for less than one device pixel each shows the screen smaller and smoothed, not cut off.
    const factor = fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.1);
    canvas.classList.toggle("reduced", fits < 1);
    canvas.style.width = `${Math.floor((canvas.width * factor) / ratio)}px`;
    canvas.style.height = `${Math.floor((canvas.height * factor) / ratio)}px`;
  }

  // `image` is the whole picture; only the rectangle given changed since the last one.
  page.present = (image, left, top, width, height) => {
    if (canvas.width !== image.width || canvas.height !== image.height) {
      canvas.width = image.width;
      canvas.height = image.height;
      fitCanvas();
      context.putImageData(image, 0, 0); // a canvas given a size is cleared
    } else {
      context.putImageData(image, 0, 0, left, top, width, height);
    }
    page.framesShown += 1;
    if (page.firstFrameMilliseconds === null) page.firstFrameMilliseconds = performance.now();
  };

  page.runEnded = (status, failure) => {
    page.running = false;
    page.exitStatus = status;
    page.failure = failure;
    breakButton.disabled = true;
    againButton.hidden = false;
    if (failure !== null) statusLine.textContent = `The emulated PC failed: ${failure}`;
    else if (status === 0) statusLine.textContent = "The intro has ended.";
    else statusLine.textContent = `The intro ended with exit status ${status}.`;
  };

  page.start = () => {
    page.runs += 1;
    page.running = true;
    page.exitStatus = null;
    page.failure = null;
    page.clock.restart();
    if (holdParam !== null) page.clock.hold(holdParam);
    breakButton.disabled = false;
    againButton.hidden = true;
    statusLine.textContent = "ESC ends the glow.";
    Module._PlayIntro();
  };

  // For tests: the canvas's pixels, red, green, blue and alpha, in base 64.
  page.pixels = () => {
    const bytes = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  };

  document.addEventListener("keydown", (event) => {
    if (!page.running || keyText === 0) return;
    Module.stringToUTF8(event.code, keyText, 64);
    Module.stringToUTF8(event.key, keyText + 64, 64);
    const typed = Module._TypePageKey(
      keyText,
      keyText + 64,
      event.shiftKey,
      event.ctrlKey,
      event.altKey,
    );
    if (typed) event.preventDefault();
  });

  breakButton.addEventListener("click", () => {
    breakButton.blur();
    if (page.running) Module._PressPageBreak();
  });

  againButton.addEventListener("click", () => {
    againButton.blur();
    if (!page.running) page.start();
  });

  window.addEventListener("resize", fitCanvas);
  // A status line that wraps takes room from the screen.
  new ResizeObserver(fitCanvas).observe(controls);
  fitCanvas();

  page.runtimeReady = () => {
    keyText = Module._malloc(128);
    page.start();
  };
  return page;
})();

window.introPage = introPage;

var Module = {
  introPage,
  onRuntimeInitialized: () => introPage.runtimeReady(),
};
