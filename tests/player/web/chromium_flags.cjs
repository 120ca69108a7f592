// Flags for Chromium on a machine with no network but the loopback: no background connections.
"use strict";

module.exports.ChromiumFlags = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
