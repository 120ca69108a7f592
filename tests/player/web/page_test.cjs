// The web page in a headless browser, Chromium or Firefox: its screen against the native pixel
// renderer's at the same emulated times, ESC to the closing message, Ctrl-Break, and playing again.
//
// Environment: INTRO_WEB_DIR (the built page), INTRO_EXPECTED_SCREEN (the native renderer's
// expected_screen), INTRO_BROWSER and INTRO_BROWSER_PATH (browsers.cjs), NODE_PATH (where
// puppeteer-core is installed). With INTRO_ONE_FILE_PAGE (dosintro.html) the page is that one file,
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

// A page loaded and showing its first frame. `before` runs in the page ahead of its own scripts.
async function openPage(query = "", { viewport = null, before = null } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  if (viewport) await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(pageAddress(query));
  await page.waitForFunction(() => window.introPage && introPage.framesShown > 0);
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

async function waitForEnd(page) {
  await page.waitForFunction(() => introPage.exitStatus !== null, { timeout: 20000 });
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

test("the whole screen and the Ctrl-Break button are in view in any window, at whole factors where they fit", async () => {
  // Window size, and the factor the 720x400 screen is shown at: a whole one or "less than one".
  const cases = [
    [600, 400, "less than one"],
    [400, 700, "less than one"],
    [1000, 300, "less than one"],
    [800, 500, 1],
    [1600, 1000, 2],
  ];
  for (const [width, height, factor] of cases) {
    const page = await openPage(`?at=${GlowSeconds}`, { viewport: { width, height } });
    const what = `${width}x${height}`;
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
    if (factor === "less than one") {
      assert.ok(shownWidth < 720, `${what}: shown ${shownWidth} wide`);
      // As large as fits: the screen fills the window's width or its height, less the margins.
      const filled = Math.max(shownWidth / (width - 16), (layout.controlsBottom + 8) / height);
      assert.ok(filled > 0.98, `${what}: the screen fills only ${filled} of the room it has`);
    } else {
      assert.equal(shownWidth, 720 * factor, what);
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
