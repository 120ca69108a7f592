// The web page in a headless browser, Chromium or Firefox: its screen against the native pixel
// renderer's at the same emulated times, ESC to the closing message from the keyboard, a tap or the
// ESC button, Ctrl-Break, playing again, whose each key is, full screen, keys typed while the page
// loads, and what axe-core finds.
//
// Environment: INTRO_WEB_DIR (the built page), INTRO_EXPECTED_SCREEN (the native renderer's
// expected_screen), INTRO_BROWSER and INTRO_BROWSER_PATH (browsers.cjs), NODE_PATH (where
// puppeteer-core and axe-core are installed). With INTRO_ONE_FILE_PAGE (dosintro.html) the page is that one file,
// opened from disk, not served.
"use strict";

const assert = require("node:assert/strict");
const { test, before, after } = require("node:test");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { servePage } = require("./static_server.cjs");
const { launchBrowser } = require("./browsers.cjs");

const pageDir = process.env.INTRO_WEB_DIR;
const oneFilePage = process.env.INTRO_ONE_FILE_PAGE;
const expectedScreen = process.env.INTRO_EXPECTED_SCREEN;
// A moment in the glow, well after the fade-in.
const GlowSeconds = 1.0;
const Escape = "011B";
// A phone's screen and touch, held upright and on its side.
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PhoneOnItsSide = { ...Phone, width: 844, height: 390 };
// The closing message's three lines, the last after a blank row, as the program writes them.
const ClosingText = [
  "and god created the earth, saw that it sucked and said 'what the heck,",
  "let's have some more booze ...",
  "beyond cool - kwy'95",
].join("\n");

let server;
let browser;
let scratch;

before(async () => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, "index.html")), "INTRO_WEB_DIR: no page");
  assert.ok(expectedScreen, "INTRO_EXPECTED_SCREEN is not set");
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "dosintro-web-"));
  if (oneFilePage) {
    assert.ok(fs.existsSync(oneFilePage), `INTRO_ONE_FILE_PAGE: no ${oneFilePage}`);
  } else {
    server = await servePage(pageDir);
  }
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// The native renderer's picture for these expected_screen arguments.
function expected(...args) {
  const file = path.join(scratch, `${args.join("_").replace(/[^0-9A-Za-z.]+/g, "-")}.pam`);
  execFileSync(expectedScreen, [...args, file]);
  const bytes = fs.readFileSync(file);
  const end = bytes.indexOf("ENDHDR\n") + "ENDHDR\n".length;
  const header = bytes.subarray(0, end).toString("latin1");
  return {
    width: Number(/WIDTH (\d+)/.exec(header)[1]),
    height: Number(/HEIGHT (\d+)/.exec(header)[1]),
    pixels: bytes.subarray(end),
  };
}

async function shown(page) {
  const { width, height, base64 } = await page.evaluate(() => introPage.pixels());
  return { width, height, pixels: Buffer.from(base64, "base64") };
}

function assertSamePicture(actual, wanted, what) {
  assert.equal(`${actual.width}x${actual.height}`, `${wanted.width}x${wanted.height}`, what);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < wanted.pixels.length; i += 4) {
    if (actual.pixels.compare(wanted.pixels, i, i + 4, i, i + 4) !== 0) {
      differing += 1;
      if (first < 0) first = i / 4;
    }
  }
  if (differing > 0) {
    const x = first % wanted.width;
    const y = Math.floor(first / wanted.width);
    const colour = (p) => Array.from(p.pixels.subarray(first * 4, first * 4 + 3)).join(",");
    assert.fail(
      `${what}: ${differing} pixels differ, the first at (${x}, ${y}): ` +
        `page ${colour(actual)}, renderer ${colour(wanted)}`,
    );
  }
}

function pageAddress(query) {
  return oneFilePage
    ? `${require("node:url").pathToFileURL(oneFilePage)}${query}`
    : `${server.url}/index.html${query}`;
}

// A page loaded and showing its first frame, or as far as `loaded` says. `before` runs in the page
// ahead of its own scripts.
async function openPage(query = "", { viewport = null, before = null, loaded = null } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  if (viewport) await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(pageAddress(query));
  await page.waitForFunction(loaded || (() => window.introPage && introPage.framesShown > 0));
  page.errors = errors;
  return page;
}

// Waits until the program has run as far as the held clock lets it.
async function settle(page) {
  await page.waitForFunction(() => introPage.clock.settled());
}

async function holdAt(page, seconds) {
  assert.ok(await page.evaluate((s) => introPage.clock.hold(s), seconds), `hold at ${seconds}`);
  await settle(page);
}

function pause(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

async function isVisible(page, selector) {
  return page.$eval(selector, (element) => element.checkVisibility());
}

async function screenText(page) {
  return page.$eval("#screen-text", (element) => element.textContent);
}

async function waitForEnd(page) {
  try {
    await page.waitForFunction(() => window.introPage && introPage.exitStatus !== null, {
      timeout: 40000,
    });
  } catch (error) {
    // Where the run stood, so that a run that never ended says why.
    const state = await page.evaluate(() => ({
      status: document.getElementById("status").textContent,
      page: window.introPage
        ? { running: introPage.running, runs: introPage.runs, typed: introPage.typed,
            framesShown: introPage.framesShown, hidden: document.hidden }
        : null,
      keysBeforePage: window.keysBeforePage,
    }));
    throw new Error(`${error.message}; the page: ${JSON.stringify(state)}`);
  }
  return page.evaluate(() => ({ status: introPage.exitStatus, failure: introPage.failure }));
}

test("the screen at a known emulated time is the pixel renderer's", async () => {
  // The power-on screen, the fade-in, the glow at two moments.
  for (const seconds of [0.001, 0.2, GlowSeconds, 2.5]) {
    const page = await openPage(`?at=${seconds}`);
    await settle(page);
    assertSamePicture(await shown(page), expected("--at", String(seconds)), `at ${seconds} s`);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test("a page playing at its own pace shows no screen before its time", async () => {
  // The program runs ahead of a running clock between changed screens; held at a moment of the
  // glow, the canvas shows that moment's screen, not one the program has already reached.
  for (const after of [0.6, 1.7, 2.2]) {
    const page = await openPage();
    await page.waitForFunction((s) => introPage.clock.seconds > s, { timeout: 20000 }, after);
    const seconds = await page.evaluate(() => {
      introPage.clock.advance();
      const at = introPage.clock.seconds + 0.01;
      return introPage.clock.hold(at) ? at : null;
    });
    assert.notEqual(seconds, null);
    await settle(page);
    assertSamePicture(await shown(page), expected("--at", String(seconds)), `held at ${seconds} s`);
    await page.close();
  }
});

test("ESC fades the picture out and leaves the closing message", async () => {
  const page = await openPage(`?at=${GlowSeconds}`);
  await settle(page);
  await page.keyboard.press("Escape");
  await holdAt(page, GlowSeconds + 0.25);
  assertSamePicture(
    await shown(page),
    expected("--keys-after", String(GlowSeconds), Escape, "--at", String(GlowSeconds + 0.25)),
    "fading out",
  );
  await page.evaluate(() => introPage.clock.release());
  assert.deepEqual(await waitForEnd(page), { status: 0, failure: null });
  const closing = expected("--keys-after", String(GlowSeconds), Escape);
  assertSamePicture(await shown(page), closing, "closing message");
  // It stays, with the way to play again.
  await pause(300);
  assertSamePicture(await shown(page), closing, "closing message a moment later");
  assert.equal(await screenText(page), ClosingText);
  assert.ok(await isVisible(page, "#play-again"));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("letters and cursor keys are read and dropped, one a frame, before ESC ends the glow", async () => {
  const page = await openPage(`?at=${GlowSeconds}`);
  await settle(page);
  for (const key of ["a", "Enter", "ArrowUp", "Escape"]) await page.keyboard.press(key);
  const later = String(GlowSeconds + 0.25);
  // a, Enter, and the two halves of the cursor key each take a glow frame of their own.
  const words = ["1E61", "1C0D", "48E0", Escape].join(",");
  const wanted = expected("--keys-after", String(GlowSeconds), words, "--at", later);
  await holdAt(page, GlowSeconds + 0.25);
  assertSamePicture(await shown(page), wanted, "after the keys");
  const escapeAlone = expected("--keys-after", String(GlowSeconds), Escape, "--at", later);
  assert.notDeepEqual(wanted.pixels, escapeAlone.pixels, "the keys before ESC show");
  await page.close();
});

test("the Ctrl-Break button ends the run with status 255", async () => {
  const page = await openPage(`?at=${GlowSeconds}`);
  await settle(page);
  await page.click("#ctrl-break");
  await page.evaluate(() => introPage.clock.release());
  assert.deepEqual(await waitForEnd(page), { status: 255, failure: null });
  assertSamePicture(await shown(page), expected("--break-after", String(GlowSeconds)), "after the break");
  assert.ok(await isVisible(page, "#play-again"));
  await page.close();
});

test("play again runs the intro afresh", async () => {
  const page = await openPage(`?at=${GlowSeconds}`);
  await settle(page);
  await page.keyboard.press("Escape");
  await page.evaluate(() => introPage.clock.release());
  assert.deepEqual(await waitForEnd(page), { status: 0, failure: null });

  await page.click("#play-again");
  assert.equal(await page.evaluate(() => introPage.runs), 2);
  assert.ok(!(await isVisible(page, "#play-again")));
  await settle(page);
  assertSamePicture(await shown(page), expected("--at", String(GlowSeconds)), "second run");
  assert.notEqual(await screenText(page), ClosingText, "the second run's screen text");

  await page.keyboard.press("Escape");
  await page.evaluate(() => introPage.clock.release());
  assert.deepEqual(await waitForEnd(page), { status: 0, failure: null });
  assertSamePicture(await shown(page), expected("--keys-after", String(GlowSeconds), Escape), "second closing");
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a hidden tab pauses the intro, which goes on from there when it shows again", async () => {
  const page = await openPage();
  await page.waitForFunction(() => introPage.clock.seconds > 0.5);
  // As browsers do for a hidden tab: document.hidden, the visibilitychange event, and no
  // animation frames until the tab shows again.
  const setHidden = (hidden) =>
    page.evaluate((value) => {
      Object.defineProperty(document, "hidden", { value, configurable: true });
      if (value) {
        window.heldFrames = [];
        window.shownRequestAnimationFrame = window.requestAnimationFrame;
        window.requestAnimationFrame = (callback) => window.heldFrames.push(callback);
      } else {
        window.requestAnimationFrame = window.shownRequestAnimationFrame;
        for (const callback of window.heldFrames) requestAnimationFrame(callback);
      }
      document.dispatchEvent(new Event("visibilitychange"));
      return { seconds: introPage.clock.seconds, frames: introPage.framesShown, at: performance.now() };
    }, hidden);
  const hidden = await setHidden(true);
  await pause(400);
  const stillHidden = await page.evaluate(() => ({
    seconds: introPage.clock.seconds,
    frames: introPage.framesShown,
  }));
  assert.deepEqual(stillHidden, { seconds: hidden.seconds, frames: hidden.frames });
  const shown = await setHidden(false);
  await page.waitForFunction((s) => introPage.clock.seconds > s + 0.1, {}, shown.seconds);
  const after = await page.evaluate(() => ({ seconds: introPage.clock.seconds, at: performance.now() }));
  // No catching up: since it showed again, the clock moved no more than the host's time did.
  assert.ok(
    after.seconds - hidden.seconds <= (after.at - shown.at) / 1000 + 0.05,
    `clock went from ${hidden.seconds} to ${after.seconds} in ${(after.at - shown.at) / 1000} s`,
  );
  assert.ok(await page.evaluate(() => introPage.framesShown) > hidden.frames);
  await page.close();
});

test("the whole screen and the Ctrl-Break button are in view in any window, at whole factors where they nearly fill it", async () => {
  // Window size, and the factor of device pixels the 720x400 screen is shown at: a whole one, or
  // "fills" where none fits or the largest whole one leaves more than 15 % of the room empty.
  const cases = [
    [{ width: 600, height: 400 }, "fills"],
    [{ width: 400, height: 700 }, "fills"],
    [{ width: 1000, height: 300 }, "fills"],
    [{ width: 800, height: 500 }, 1],
    [{ width: 1600, height: 1000 }, 2],
    // 1.78 fits: 1 would leave 44 % of the width empty.
    [{ width: 1300, height: 800 }, "fills"],
    // 1.56 device pixels an emulated one upright, 2.5 on its side.
    [Phone, "fills"],
    [PhoneOnItsSide, "fills"],
    [{ width: 800, height: 500, deviceScaleFactor: 2 }, 2],
  ];
  for (const [viewport, factor] of cases) {
    const { width, height } = viewport;
    const ratio = viewport.deviceScaleFactor || 1;
    const page = await openPage(`?at=${GlowSeconds}`, { viewport });
    const what = `${width}x${height} at ${ratio}`;
    const layout = await page.evaluate(() => {
      const box = (element) => {
        const { left, top, right, bottom } = element.getBoundingClientRect();
        return { left, top, right, bottom };
      };
      const button = document.getElementById("ctrl-break");
      const { left, top, right, bottom } = button.getBoundingClientRect();
      return {
        window: { width: innerWidth, height: innerHeight },
        scrolls: document.documentElement.scrollWidth > innerWidth ||
          document.documentElement.scrollHeight > innerHeight,
        screen: box(document.getElementById("screen")),
        button: box(button),
        buttonOnTop: document.elementFromPoint((left + right) / 2, (top + bottom) / 2) === button,
        controlsBottom: document.getElementById("controls").getBoundingClientRect().bottom,
        smoothed: getComputedStyle(document.getElementById("screen")).imageRendering === "auto",
      };
    });
    for (const part of ["screen", "button"]) {
      const { left, top, right, bottom } = layout[part];
      assert.ok(
        left >= 0 && top >= 0 && right <= width && bottom <= height,
        `${what}: the ${part} at (${left}, ${top})-(${right}, ${bottom}) is not all in view`,
      );
    }
    assert.ok(!layout.scrolls, `${what}: the page scrolls`);
    assert.ok(layout.buttonOnTop, `${what}: the Ctrl-Break button is covered`);
    const shownWidth = layout.screen.right - layout.screen.left;
    const shownHeight = layout.screen.bottom - layout.screen.top;
    assert.ok(Math.abs(shownWidth / shownHeight - 720 / 400) < 0.01, `${what}: ${shownWidth}x${shownHeight}`);
    if (factor === "fills") {
      // As large as fits: the screen fills the window's width or its height, less the margins.
      const filled = Math.max(shownWidth / (width - 16), (layout.controlsBottom + 8) / height);
      assert.ok(filled > 0.98, `${what}: the screen fills only ${filled} of the room it has`);
      assert.ok(layout.smoothed, `${what}: not smoothed`);
    } else {
      assert.equal(shownWidth * ratio, 720 * factor, what);
      assert.ok(!layout.smoothed, `${what}: smoothed`);
    }
    assert.deepEqual(page.errors, [], what);
    await page.close();
  }
});

test("without DecompressionStream the one-file page says what the browser lacks, the folder plays", async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(() => delete window.DecompressionStream);
  await page.goto(pageAddress(`?at=${GlowSeconds}`));
  if (oneFilePage) {
    await page.waitForFunction(
      () => !document.getElementById("status").textContent.startsWith("Loading"),
      { timeout: 10000 },
    );
    assert.equal(
      await page.$eval("#status", (status) => status.textContent),
      "The page cannot start: this browser lacks DecompressionStream.",
    );
    // One line, even in a small window.
    await page.setViewport({ width: 600, height: 400 });
    assert.equal(await page.$eval("#status", (status) => status.getClientRects().length), 1);
    assert.equal(await page.evaluate(() => window.introPage === undefined), true);
  } else {
    // The folder's page fetches its program and needs no unpacking.
    await page.waitForFunction(() => window.introPage && introPage.clock.settled());
    assertSamePicture(await shown(page), expected("--at", String(GlowSeconds)), "without it");
  }
  assert.deepEqual(errors, []);
  await page.close();
});

// Runs `check` on a page that ends the glow after the clock held at GlowSeconds was let go.
async function assertEndsWithClosingMessage(page, what) {
  await page.evaluate(() => introPage.clock.release());
  assert.deepEqual(await waitForEnd(page), { status: 0, failure: null }, what);
  assertSamePicture(await shown(page), expected("--keys-after", String(GlowSeconds), Escape), what);
}

test("a tap or a click on the screen or on the ESC button types ESC", async () => {
  // A phone's touch, and a mouse in a window.
  for (const [how, viewport] of [["tap", Phone], ["click", null]]) {
    for (const selector of ["#screen", "#escape"]) {
      const what = `a ${how} on ${selector}`;
      const page = await openPage(`?at=${GlowSeconds}`, { viewport });
      await settle(page);
      if (how === "tap") await page.tap(selector);
      else await page.click(selector);
      assert.deepEqual(await page.evaluate(() => introPage.typed), [Escape], what);
      await assertEndsWithClosingMessage(page, what);
      assert.deepEqual(page.errors, [], what);
      await page.close();
    }
  }
});

test("each key goes to the PC or stays with the browser, by whose it is", async () => {
  // [focus, modifiers, key, what the PC gets (a key word, "break" or nothing), whether the page
  // takes the key from the browser]. The focus is the page's body or a button.
  const body = null;
  // Puppeteer's WebDriver BiDi sends "Enter" as the keypad's (U+E007); U+E006 is the main one.
  const Enter = process.env.INTRO_BROWSER === "firefox" ? "\uE006" : "Enter";
  const pcKeys = [
    // The PC keyboard's keys, the program's to read.
    [body, [], "Escape", Escape, true],
    [body, [], "KeyA", "1E61", true],
    [body, ["Shift"], "KeyA", "1E41", true],
    [body, ["Control"], "KeyC", "2E03", true],
    [body, ["Alt"], "KeyF", "2100", true],
    [body, [], " ", "3920", true],
    [body, [], Enter, "1C0D", true],
    [body, [], "PageDown", "51E0", true],
    [body, [], "ArrowDown", "50E0", true],
    [body, [], "F1", "3B00", true],
    [body, ["Control"], "Pause", "break", true],
    // A focused button takes Space and Enter as a button does; the PC has the other keys.
    ["#escape", [], " ", Escape, false],
    ["#escape", [], Enter, Escape, false],
    ["#escape", [], "KeyA", "1E61", true],
    ["#ctrl-break", [], Enter, "break", false],
    ["#ctrl-break", [], "Escape", Escape, true],
  ];
  // The browser's: reload, zoom, find, print, back, full screen, developer tools, and last the
  // address bar, which takes the focus from the page.
  const browserKeys = [
    [body, [], "F5", null, false],
    [body, ["Control"], "KeyR", null, false],
    [body, ["Control"], "Minus", null, false],
    [body, ["Control"], "Equal", null, false],
    [body, ["Control"], "Digit0", null, false],
    [body, ["Control"], "KeyF", null, false],
    [body, ["Control"], "KeyP", null, false],
    [body, ["Alt"], "ArrowLeft", null, false],
    [body, [], "F11", null, false],
    [body, [], "F12", null, false],
    [body, ["Control", "Shift"], "KeyI", null, false],
    [body, ["Control"], "KeyL", null, false],
    [body, [], "F6", null, false],
  ];
  const page = await openPage(`?at=${GlowSeconds}`);
  await settle(page);
  // After the page's own listener: whether it took the key.
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener("keydown", (event) => keysSeen.push(event.defaultPrevented));
  });
  const pressAll = async (cases) => {
    for (const [focus, modifiers, key, pcGets, taken] of cases) {
      const what = `${[...modifiers, JSON.stringify(key)].join("+")} with the focus on ${focus || "the page"}`;
      await page.evaluate((selector) => {
        if (selector) document.querySelector(selector).focus();
        else document.activeElement.blur();
        window.keysSeen = [];
        introPage.typed = [];
      }, focus);
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
      // A button's click may follow its key's keyup a moment later.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
      const { seen, typed } = await page.evaluate(() => ({ seen: keysSeen, typed: introPage.typed }));
      // The key's own keydown is the last: modifiers come first.
      assert.equal(seen.at(-1), taken, `${what}: taken from the browser`);
      assert.deepEqual(typed, pcGets === null ? [] : [pcGets], `${what}: the PC got`);
    }
  };
  await pressAll(pcKeys);
  // Tab and Shift+Tab move the focus through the controls, and the PC does not get them.
  await page.focus("#escape");
  await page.evaluate(() => (introPage.typed = []));
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "ctrl-break");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "full-screen");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.equal(await page.evaluate(() => document.activeElement.id), "ctrl-break");
  assert.deepEqual(await page.evaluate(() => introPage.typed), []);
  await pressAll(browserKeys);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("full screen shows the screen alone at the largest whole factor that fits, centred on black", async () => {
  const page = await openPage(`?at=${GlowSeconds}`, { viewport: { width: 800, height: 500 } });
  await settle(page);
  await page.click("#full-screen");
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  const layout = await page.evaluate(() => {
    const stage = document.getElementById("stage").getBoundingClientRect();
    const canvas = document.getElementById("screen").getBoundingClientRect();
    return {
      stage: { left: stage.left, top: stage.top, width: stage.width, height: stage.height },
      canvas: { left: canvas.left, top: canvas.top, width: canvas.width, height: canvas.height },
      ratio: devicePixelRatio,
      background: getComputedStyle(document.getElementById("stage")).backgroundColor,
      smoothed: getComputedStyle(document.getElementById("screen")).imageRendering === "auto",
    };
  });
  const { stage, canvas, ratio } = layout;
  const factor = Math.floor(Math.min((stage.width * ratio) / 720, (stage.height * ratio) / 400));
  assert.ok(factor >= 1, `full screen of ${stage.width}x${stage.height}`);
  assert.equal(canvas.width * ratio, 720 * factor);
  assert.equal(canvas.height * ratio, 400 * factor);
  assert.ok(Math.abs(canvas.left - (stage.width - canvas.width) / 2) <= 1, `left at ${canvas.left}`);
  assert.ok(Math.abs(canvas.top - (stage.height - canvas.height) / 2) <= 1, `top at ${canvas.top}`);
  assert.equal(layout.background, "rgb(0, 0, 0)");
  assert.ok(!layout.smoothed);
  assert.match(await page.$eval("#status", (status) => status.textContent), /first ESC leaves it/);
  // A tap on the screen is still ESC; the picture is the same.
  assertSamePicture(await shown(page), expected("--at", String(GlowSeconds)), "in full screen");
  await page.click("#screen");
  assert.deepEqual(await page.evaluate(() => introPage.typed), [Escape]);
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.waitForFunction(() => document.getElementById("screen").getBoundingClientRect().width === 720);
  await assertEndsWithClosingMessage(page, "after full screen");
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("keys typed while the page loads reach the program when it starts", async () => {
  // The program's WebAssembly is held back until the test lets it go, and so is the one-file
  // page's unpacking (which reads its stream through Response.arrayBuffer).
  const page = await openPage("", {
    before: () => {
      let letGo;
      window.programHeld = new Promise((resolve) => (letGo = resolve));
      window.letProgramGo = () => letGo();
      for (const name of ["instantiate", "instantiateStreaming"]) {
        const original = WebAssembly[name];
        WebAssembly[name] = async (...args) => {
          await window.programHeld;
          return original.apply(WebAssembly, args);
        };
      }
      const arrayBuffer = Response.prototype.arrayBuffer;
      Response.prototype.arrayBuffer = async function (...args) {
        await window.programHeld;
        return arrayBuffer.apply(this, args);
      };
    },
    loaded: () => window.introPage !== undefined || window.keysBeforePage !== undefined,
  });
  assert.equal(await page.$eval("#status", (status) => status.textContent), "Loading…");
  // The one file is still unpacking: not even the page's own script has run.
  assert.equal(await page.evaluate(() => window.introPage === undefined), Boolean(oneFilePage));
  await page.keyboard.press("KeyA");
  await page.keyboard.press("Escape");
  await page.evaluate(() => window.letProgramGo());
  assert.deepEqual(await waitForEnd(page), { status: 0, failure: null });
  assert.deepEqual(await page.evaluate(() => introPage.typed), ["1E61", Escape]);
  assertSamePicture(await shown(page), expected("--keys-after", "0", `1E61,${Escape}`), "closing message");
  assert.deepEqual(page.errors, []);
  await page.close();
});

// axe-core's findings on the page as it is now: rule, and the elements it found.
async function axeViolations(page) {
  const source = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  await page.evaluate(source);
  return page.evaluate(async () => {
    const { violations } = await axe.run(document, { resultTypes: ["violations"] });
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

test("axe-core finds no violation while the page loads, plays, and after the run", async () => {
  const page = await openPage(`?at=${GlowSeconds}`, {
    before: () => {
      for (const name of ["instantiate", "instantiateStreaming"]) {
        const original = WebAssembly[name];
        WebAssembly[name] = async (...args) => {
          await new Promise((resolve) => (window.letProgramGo = resolve));
          return original.apply(WebAssembly, args);
        };
      }
    },
    loaded: () => window.introPage !== undefined && window.letProgramGo !== undefined,
  });
  assert.deepEqual(await axeViolations(page), [], "while it loads");
  await page.evaluate(() => window.letProgramGo());
  await settle(page);
  assert.deepEqual(await axeViolations(page), [], "while it plays");
  await page.keyboard.press("Escape");
  await page.evaluate(() => introPage.clock.release());
  assert.deepEqual(await waitForEnd(page), { status: 0, failure: null });
  assert.deepEqual(await axeViolations(page), [], "after the run");
  // Named for what it shows, the closing message as text; the status line is read out.
  const named = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const description = document.getElementById(canvas.getAttribute("aria-describedby"));
    return {
      role: canvas.getAttribute("role"),
      label: canvas.getAttribute("aria-label"),
      description: description.textContent,
      status: document.getElementById("status").getAttribute("role"),
    };
  });
  assert.deepEqual(named, {
    role: "img",
    label: "The emulated PC's screen",
    description: ClosingText,
    status: "status",
  });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("without JavaScript the page says it needs it, and it has a heading and a description", async () => {
  const withoutScripts = await launchBrowser(undefined, undefined, { javaScript: false });
  const page = await withoutScripts.newPage();
  await page.goto(pageAddress(""));
  const seen = await page.evaluate(() => ({
    noscript: [...document.querySelectorAll("p")].filter((p) => p.checkVisibility()).map((p) => p.textContent),
    controls: document.getElementById("controls").checkVisibility(),
    heading: document.querySelector("h1")?.textContent,
    description: document.querySelector('meta[name="description"]')?.content.length > 0,
  }));
  assert.deepEqual(seen, {
    noscript: ["The intro runs in JavaScript, which this browser has turned off."],
    controls: false,
    heading: "dosintro",
    description: true,
  });
  await withoutScripts.close();
});
