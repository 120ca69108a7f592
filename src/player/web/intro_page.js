// The page around the program: the canvas, keys, the buttons, full screen, and what a test can
// ask of the page (window.introPage). Loaded before dosintro.js, which picks up `Module` from here.
"use strict";

const introPage = (() => {
  const params = new URLSearchParams(location.search);
  // ?at=SECONDS holds every run at that emulated time.
  const holdParam = params.has("at") ? Number(params.get("at")) : null;
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { desynchronized: true, alpha: false });
  const stage = document.getElementById("stage");
  const screenText = document.getElementById("screen-text");
  const statusLine = document.getElementById("status");
  const controls = document.getElementById("controls");
  const escapeButton = document.getElementById("escape");
  const breakButton = document.getElementById("ctrl-break");
  const fullScreenButton = document.getElementById("full-screen");
  const againButton = document.getElementById("play-again");
  const RunningStatus = "ESC, or a tap or click on the screen, ends the glow.";
  const EscapeKey = { code: "Escape", key: "Escape", shift: false, ctrl: false, alt: false };
  let keyText = 0; // program memory for the two strings naming a key
  // Keys pressed while the program loads, for it when it starts; the one-file page keeps those
  // pressed while it unpacks.
  let waiting = window.keysBeforePage || [];

  const page = {
    clock: new PageClock(),
    runs: 0,
    running: false,
    exitStatus: null,
    failure: null,
    framesShown: 0,
    firstFrameMilliseconds: null,
    typed: [], // what this run's PC got from the page: key words in hexadecimal, or "break"
  };

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    // The layout viewport's: a phone's window may not have its width yet while the page loads.
    const { clientWidth, clientHeight } = full ? stage : document.documentElement;
    const roomWidth = (full ? clientWidth : clientWidth - 16) * ratio;
    const roomHeight = (full ? clientHeight : clientHeight - controls.offsetHeight - 24) * ratio;
    const fits = Math.min(roomWidth / canvas.width, roomHeight / canvas.height);
    // Whole factors of device pixels keep every emulated pixel the same size. Where none fits, or
    // the largest would leave much of the room empty (a phone's 1.6 device pixels an emulated
    // one), the screen fills the room, smoothed; full screen keeps to whole factors.
    const whole = Math.floor(fits);
    const factor = whole >= 1 && (full || whole / fits >= 0.85) ? whole : Math.max(fits, 0.1);
    canvas.classList.toggle("smoothed", factor !== whole);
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

  page.showText = (text) => {
    screenText.textContent = text;
  };

  // Hands the PC a key; returns whether it took it.
  function typeKey({ code, key, shift, ctrl, alt }) {
    Module.stringToUTF8(code, keyText, 64);
    Module.stringToUTF8(key, keyText + 64, 64);
    const typed = Module._TypePageKey(keyText, keyText + 64, shift, ctrl, alt);
    if (typed < 0) return false;
    page.typed.push(typed > 0xffff ? "break" : typed.toString(16).toUpperCase().padStart(4, "0"));
    return true;
  }

  function pressKey(key) {
    if (page.running) return typeKey(key);
    if (keyText === 0) waiting.push(key); // the program is still loading
    return false;
  }

  function setButtons(running) {
    escapeButton.disabled = !running;
    breakButton.disabled = !running;
    againButton.hidden = running;
  }

  page.runEnded = (status, failure) => {
    const hadFocus = controls.contains(document.activeElement);
    page.running = false;
    page.exitStatus = status;
    page.failure = failure;
    setButtons(false);
    if (hadFocus) againButton.focus();
    if (failure !== null) statusLine.textContent = `The emulated PC failed: ${failure}`;
    else if (status === 0) statusLine.textContent = "The intro has ended.";
    else statusLine.textContent = `The intro ended with exit status ${status}.`;
  };

  page.start = () => {
    const hadFocus = document.activeElement === againButton;
    page.runs += 1;
    page.running = true;
    page.exitStatus = null;
    page.failure = null;
    page.typed = [];
    screenText.textContent = ""; // a fresh PC's screen is blank
    page.clock.restart();
    if (holdParam !== null) page.clock.hold(holdParam);
    setButtons(true);
    if (hadFocus) escapeButton.focus();
    statusLine.textContent = RunningStatus;
    Module._PlayIntro();
    // The program has started and waits for its first refresh; keys pressed while it loaded
    // reach it there.
    for (const key of waiting) typeKey(key);
    waiting = [];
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
    if (event.isComposing || event.metaKey) return;
    // A focused button takes Space and Enter as a button does.
    const plain = !event.ctrlKey && !event.altKey && !event.shiftKey;
    if (event.target instanceof HTMLButtonElement && plain && /^(Space|Enter|NumpadEnter)$/.test(event.code)) {
      return;
    }
    const key = {
      code: event.code,
      key: event.key,
      shift: event.shiftKey,
      ctrl: event.ctrlKey,
      alt: event.altKey,
    };
    if (pressKey(key)) event.preventDefault();
  });

  // A click, or a tap, on the screen is ESC.
  canvas.addEventListener("click", () => pressKey(EscapeKey));

  // A button clicked with a pointer gives the focus back to the page, whose keys are the PC's; one
  // pressed from the keyboard keeps it.
  function onClick(button, action) {
    button.addEventListener("click", (event) => {
      if (event.detail > 0) button.blur();
      action();
    });
  }
  onClick(escapeButton, () => pressKey(EscapeKey));
  onClick(breakButton, () => {
    if (page.running) {
      Module._PressPageBreak();
      page.typed.push("break");
    }
  });
  onClick(againButton, () => {
    if (!page.running) page.start();
  });
  onClick(fullScreenButton, () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  });
  fullScreenButton.disabled = !document.fullscreenEnabled;
  escapeButton.disabled = false; // pressed while the program loads, it waits for it
  document.addEventListener("fullscreenchange", () => {
    fitCanvas();
    if (!page.running) return;
    // The browser's ESC only leaves full screen; the page never hears of it.
    statusLine.textContent = document.fullscreenElement
      ? "Full screen: the first ESC leaves it; a tap on the screen ends the glow."
      : RunningStatus;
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
