// Figures of the web page: its size on the wire, the time from navigation to its first frame in
// headless Chromium and Firefox, and how fast the WebAssembly build runs emulated time when held
// ahead; the first frame also from disk when the one-file page is given.
// Usage: NODE_PATH=.../node_modules node page_figures.cjs PAGE_DIR [LOADS [ONE_FILE_PAGE]]
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const zlib = require("node:zlib");
const { servePage } = require("./static_server.cjs");
const { Browsers, launchBrowser } = require("./browsers.cjs");

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const [pageDir, loadsText = "10", oneFilePage] = process.argv.slice(2);
  if (!pageDir || !fs.existsSync(path.join(pageDir, "index.html"))) {
    console.error("page_figures: usage: page_figures.cjs PAGE_DIR [LOADS [ONE_FILE_PAGE]]");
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
  const addresses = { served: `${server.url}/index.html` };
  if (oneFilePage) addresses["from disk"] = pathToFileURL(path.resolve(oneFilePage)).href;
  for (const name of Object.keys(Browsers)) {
    await browserFigures(name, addresses, Number(loadsText));
  }
  server.close();
}

async function browserFigures(name, addresses, loads) {
  const browser = await launchBrowser(name);
  for (const [form, address] of Object.entries(addresses)) {
    const firstFrames = [];
    for (let i = 0; i < loads; ++i) {
      const context = await browser.createBrowserContext(); // a cold cache every time
      const page = await context.newPage();
      await page.goto(address);
      await page.waitForFunction(() => introPage.firstFrameMilliseconds !== null);
      firstFrames.push(await page.evaluate(() => introPage.firstFrameMilliseconds));
      await context.close();
    }
    console.log(
      `${name}, ${form}, navigation to first frame: median ${median(firstFrames).toFixed(1)} ms, ` +
        `min ${Math.min(...firstFrames).toFixed(1)}, max ${Math.max(...firstFrames).toFixed(1)} ` +
        `(${firstFrames.length} loads)`,
    );
  }

  const page = await browser.newPage();
  await page.goto(`${addresses.served}?at=0.001`);
  await page.waitForFunction(() => introPage.clock.settled());
  const HeldSeconds = 60;
  const wall = await page.evaluate(async (seconds) => {
    const start = performance.now();
    introPage.clock.hold(seconds);
    while (!introPage.clock.settled()) await new Promise((r) => setTimeout(r, 1));
    return (performance.now() - start) / 1000;
  }, HeldSeconds);
  console.log(
    `${name}, held ahead: ${HeldSeconds} emulated seconds of glow in ${wall.toFixed(2)} s ` +
      `(${(HeldSeconds / wall).toFixed(0)}x real time)`,
  );
  await browser.close();
}

main().catch((error) => {
  console.error(`page_figures: ${error.message}`);
  process.exit(1);
});
