// What the glow costs: the browser's CPU time while the page plays 10 s of glow, summed from /proc
// over all of the browser's processes (Chromium renders in software, --disable-gpu), beside the
// terminal player's for the same glow in a pseudo-terminal (tests/player/terminal/measure_player.py),
// and beside what the browser spends on a bare page that only puts a picture of the screen's size
// on its canvas as often as the page shows a frame (the floor under any page drawn that way), or
// that recolours it through a WebGL palette instead.
// Usage: NODE_PATH=.../node_modules node page_cpu.cjs PAGE_DIR INTRO [GLOW_SECONDS]
// PYTHON names a python3 with pyte (/usr/bin/python3 by default).
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { servePage } = require("./static_server.cjs");
const { Browsers, launchBrowser } = require("./browsers.cjs");

const Ticks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
// Past the fade-in, well into the glow.
const GlowStartSeconds = 1.5;

function processTimes() {
  const times = new Map(); // pid -> {parent, seconds}
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, "latin1");
    } catch {
      continue; // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    // utime, stime, and cutime, cstime: what its ended children spent stays counted.
    const ticks = [11, 12, 13, 14].reduce((sum, i) => sum + Number(fields[i]), 0);
    times.set(Number(entry), { parent: Number(fields[1]), seconds: ticks / Ticks });
  }
  return times;
}

// CPU seconds of `root` and all of its descendants, and how many they are.
function treeSeconds(root) {
  const times = processTimes();
  let seconds = 0;
  let count = 0;
  for (const [pid] of times) {
    for (let at = pid; times.has(at); at = times.get(at).parent) {
      if (at === root) {
        seconds += times.get(pid).seconds;
        count += 1;
        break;
      }
    }
  }
  return { seconds, count };
}

// A bare page that changes its whole 720x400 picture as often as the page shows a frame: by
// putting pixels on a 2D canvas, as the page does, or by uploading a 16-colour palette and drawing
// one WebGL quad that maps a text page of colour numbers through it (window.drawing says whether
// the browser gave it the context).
const BarePages = {
  "2d": {
    what: "putting 720x400 on its canvas",
    script: `
      const context = document.querySelector("canvas").getContext("2d",
          { desynchronized: true, alpha: false });
      const image = new ImageData(720, 400);
      let level = 0;
      window.drawing = true;
      setInterval(() => {
        level ^= 255;
        image.data.fill(level);
        context.putImageData(image, 0, 0);
      }, FRAME);`,
  },
  webgl: {
    what: "recolouring 720x400 through a WebGL palette",
    script: `
      const gl = document.querySelector("canvas").getContext("webgl",
          { alpha: false, antialias: false, preserveDrawingBuffer: true });
      window.drawing = gl !== null;
      if (gl) {
        const shader = (type, text) => {
          const made = gl.createShader(type);
          gl.shaderSource(made, text);
          gl.compileShader(made);
          return made;
        };
        const program = gl.createProgram();
        gl.attachShader(program, shader(gl.VERTEX_SHADER,
            "attribute vec2 p; varying vec2 at; void main() { at = vec2(p.x, -p.y) * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }"));
        gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
            "precision mediump float; varying vec2 at; uniform sampler2D page; uniform sampler2D palette;" +
            "void main() { gl_FragColor = texture2D(palette, vec2((texture2D(page, at).r * 255.0 + 0.5) / 16.0, 0.5)); }"));
        gl.linkProgram(program);
        gl.useProgram(program);
        gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
        const texture = (unit) => {
          gl.activeTexture(unit);
          gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
          for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                                       [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]])
            gl.texParameteri(gl.TEXTURE_2D, name, value);
        };
        texture(gl.TEXTURE0);
        const page = new Uint8Array(720 * 400).map((_, i) => i % 16);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.LUMINANCE, 720, 400, 0, gl.LUMINANCE, gl.UNSIGNED_BYTE, page);
        texture(gl.TEXTURE1);
        gl.uniform1i(gl.getUniformLocation(program, "page"), 0);
        gl.uniform1i(gl.getUniformLocation(program, "palette"), 1);
        const palette = new Uint8Array(16 * 4);
        let level = 0;
        setInterval(() => {
          level ^= 255;
          palette.fill(level);
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 16, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, palette);
          gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        }, FRAME);
      }`,
  },
};

function barePage(kind, framesPerSecond) {
  const script = BarePages[kind].script.replace("FRAME", String(1000 / framesPerSecond));
  return `data:text/html,${encodeURIComponent(`<canvas width="720" height="400"></canvas><script>${script}</script>`)}`;
}

async function bareFigures(name, kind, framesPerSecond, glowSeconds) {
  const browser = await launchBrowser(name);
  try {
    const page = await browser.newPage();
    await page.goto(barePage(kind, framesPerSecond));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const what = `a bare page ${BarePages[kind].what} ${framesPerSecond.toFixed(1)} times a second`;
    if (!(await page.evaluate(() => window.drawing))) {
      console.log(`${name.padEnd(9)} no figure for ${what}: the browser gave it no context`);
      return;
    }
    const root = browser.process().pid;
    const before = treeSeconds(root).seconds;
    await new Promise((resolve) => setTimeout(resolve, glowSeconds * 1000));
    const seconds = treeSeconds(root).seconds - before;
    console.log(`${name.padEnd(9)} ${((seconds * 10) / glowSeconds).toFixed(3)} s CPU per 10 s for ${what}`);
  } finally {
    await browser.close();
  }
}

// Returns the frames the page showed a second.
async function pageFigures(name, address, glowSeconds) {
  const browser = await launchBrowser(name);
  try {
    const page = await browser.newPage();
    await page.goto(address);
    await page.waitForFunction((s) => introPage.clock.seconds >= s, { timeout: 20000 }, GlowStartSeconds);
    const root = browser.process().pid;
    const sample = async () => ({
      cpu: treeSeconds(root),
      page: await page.evaluate(() => ({
        seconds: introPage.clock.seconds,
        framesShown: introPage.framesShown,
      })),
    });
    const before = await sample();
    await new Promise((resolve) => setTimeout(resolve, glowSeconds * 1000));
    const after = await sample();
    if (await page.evaluate(() => introPage.exitStatus !== null)) throw new Error("the glow ended");
    const emulated = after.page.seconds - before.page.seconds;
    const cpu = after.cpu.seconds - before.cpu.seconds;
    const framesPerSecond = (after.page.framesShown - before.page.framesShown) / emulated;
    console.log(
      `${name.padEnd(9)} ${((cpu * 10) / emulated).toFixed(3)} s CPU per 10 s of glow ` +
        `(${after.cpu.count} processes; ${emulated.toFixed(1)} s of glow, ` +
        `${framesPerSecond.toFixed(1)} frames shown a second)`,
    );
    return framesPerSecond;
  } finally {
    await browser.close();
  }
}

function terminalFigures(intro, glowSeconds) {
  const python = process.env.PYTHON || "/usr/bin/python3";
  const measure = path.join(__dirname, "..", "terminal");
  const program = [
    "import sys",
    `sys.path.insert(0, ${JSON.stringify(measure)})`,
    "from measure_player import glow_figures",
    "for mode in ('palette', 'truecolor'):",
    `    share, _ = glow_figures(${JSON.stringify(intro)}, mode, ${glowSeconds})`,
    "    print('terminal  %.3f s CPU per 10 s of glow (--colors %s, a pseudo-terminal)' % (share * 10, mode))",
  ].join("\n");
  process.stdout.write(
    execFileSync(python, ["-c", program], { encoding: "utf8", timeout: (glowSeconds + 30) * 4000 }),
  );
}

async function main() {
  const [pageDir, intro, glowText = "10"] = process.argv.slice(2);
  if (!pageDir || !intro || !fs.existsSync(path.join(pageDir, "index.html"))) {
    console.error("page_cpu: usage: page_cpu.cjs PAGE_DIR INTRO [GLOW_SECONDS]");
    process.exit(2);
  }
  const glowSeconds = Number(glowText);
  const server = await servePage(path.resolve(pageDir));
  try {
    console.log(`glow of ${glowSeconds} s at the page's own pace, served from 127.0.0.1; CPU from /proc`);
    for (const name of Object.keys(Browsers)) {
      const framesPerSecond = await pageFigures(name, `${server.url}/index.html`, glowSeconds);
      for (const kind of Object.keys(BarePages)) await bareFigures(name, kind, framesPerSecond, glowSeconds);
    }
  } finally {
    server.close();
  }
  terminalFigures(path.resolve(intro), glowSeconds);
}

if (require.main === module) {
  main().catch((error) => {
    console.error(`page_cpu: ${error.message}`);
    process.exit(1);
  });
}

module.exports = { treeSeconds };
