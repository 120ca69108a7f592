// The browsers the page is tested in, launched headless through puppeteer-core: Chromium over its
// DevTools protocol, Firefox over WebDriver BiDi. Each is the system's own; nothing is downloaded.
"use strict";

const puppeteer = require("puppeteer-core");

const Browsers = {
  chromium: {
    browser: "chrome",
    protocol: "cdp",
    executablePath: "/usr/bin/chromium",
    // A machine with no network but the loopback: no background connections. We run as root,
    // where Chromium's sandbox cannot start.
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  },
  firefox: {
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: "/usr/bin/firefox-esr",
    args: [],
  },
};

// INTRO_BROWSER names the browser (chromium by default), INTRO_BROWSER_PATH its program. With
// `javaScript: false` the browser runs no page's scripts.
function browserName() {
  const name = process.env.INTRO_BROWSER || "chromium";
  if (!Browsers[name]) throw new Error(`INTRO_BROWSER: no browser "${name}" (chromium, firefox)`);
  return name;
}

function launchBrowser(
  name = browserName(),
  executablePath = process.env.INTRO_BROWSER_PATH,
  { javaScript = true } = {},
) {
  const settings = Browsers[name];
  const withoutScripts = {
    chromium: { args: ["--blink-settings=scriptEnabled=false"] },
    firefox: { extraPrefsFirefox: { "javascript.enabled": false } },
  };
  const extra = javaScript ? {} : withoutScripts[name];
  return puppeteer.launch({
    browser: settings.browser,
    protocol: settings.protocol,
    executablePath: executablePath || settings.executablePath,
    headless: true,
    ...extra,
    args: [...settings.args, ...(extra.args || [])],
  });
}

module.exports = { Browsers, browserName, launchBrowser };
