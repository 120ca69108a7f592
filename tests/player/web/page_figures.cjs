// Figures of the web page: its size on the wire, the time from navigation to its first frame in
// headless Chromium, and how fast the WebAssembly build runs emulated time when held ahead.
// Usage: NODE_PATH=.../node_modules node page_figures.cjs PAGE_DIR [LOADS]
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { chromium } = require("playwright-core");
const { servePage } = require("./static_server.cjs");

const { ChromiumFlags } = require("./chromium_flags.cjs");

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const [pageDir, loadsText = "10"] = process.argv.slice(2);
  if (!pageDir || !fs.existsSync(path.join(pageDir, "index.html"))) {
    console.error("page_figures: usage: page_figures.cjs PAGE_DIR [LOADS]");
    process.exit(2);
  }
  let total = 0;
  let gzipped = 0;
  for (const name of fs.readdirSync(pageDir).sort()) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    total += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${name.padEnd(16)} ${String(bytes.length).padStart(8)} bytes`);
  }
  console.log(`page total       ${String(total).padStart(8)} bytes (${gzipped} gzip-compressed)`);

  const server = await servePage(path.resolve(pageDir));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ChromiumFlags,
  });
  const firstFrames = [];
  for (let i = 0; i < Number(loadsText); ++i) {
    const context = await browser.newContext(); // a cold cache every time
    const page = await context.newPage();
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => introPage.firstFrameMilliseconds !== null);
    firstFrames.push(await page.evaluate(() => introPage.firstFrameMilliseconds));
    await context.close();
  }
  console.log(
    `navigation to first frame: median ${median(firstFrames).toFixed(1)} ms, ` +
      `min ${Math.min(...firstFrames).toFixed(1)}, max ${Math.max(...firstFrames).toFixed(1)} ` +
      `(${firstFrames.length} loads, 127.0.0.1)`,
  );

  const page = await browser.newPage();
  await page.goto(`${server.url}/index.html?at=0.001`);
  await page.waitForFunction(() => introPage.clock.settled());
  const HeldSeconds = 60;
  const wall = await page.evaluate(async (seconds) => {
    const start = performance.now();
    introPage.clock.hold(seconds);
    while (!introPage.clock.settled()) await new Promise((r) => setTimeout(r, 1));
    return (performance.now() - start) / 1000;
  }, HeldSeconds);
  console.log(
    `held ahead: ${HeldSeconds} emulated seconds of glow in ${wall.toFixed(2)} s ` +
      `(${(HeldSeconds / wall).toFixed(0)}x real time)`,
  );
  await browser.close();
  server.close();
}

main().catch((error) => {
  console.error(`page_figures: ${error.message}`);
  process.exit(1);
});
