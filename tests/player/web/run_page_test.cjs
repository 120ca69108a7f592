// Runs the one test of page_test.cjs named on the command line, and fails when none ran: node's
// runner passes a name pattern that matches nothing, which would let a renamed test pass unseen.
"use strict";
const { spawnSync } = require("node:child_process");
const path = require("node:path");

const name = process.argv[2];
if (!name) {
  console.error("usage: run_page_test.cjs NAME");
  process.exit(2);
}
const pattern = "^" + name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "$";
const run = spawnSync(
  process.execPath,
  ["--test", "--test-reporter=tap", "--test-name-pattern=" + pattern,
   path.join(__dirname, "page_test.cjs")],
  { stdio: ["ignore", "pipe", "inherit"], encoding: "utf8", timeout: 170000,
    killSignal: "SIGKILL" });
process.stdout.write(run.stdout || "");
if (run.error) {
  console.error(`web: the test run failed: ${run.error.message}`);
  process.exit(1);
}
if (run.status !== 0) process.exit(run.status === null ? 1 : run.status);
const passed = /^# pass (\d+)$/m.exec(run.stdout || "");
if (!passed || Number(passed[1]) !== 1) {
  console.error(`web: no test named "${name}" ran in page_test.cjs`);
  process.exit(1);
}
