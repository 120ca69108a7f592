// The page's clock in emulated seconds. It moves with requestAnimationFrame, which browsers stop
// in hidden tabs, so the intro pauses there; a long gap between two frames (a hidden tab, a busy
// page) is forgiven, never caught up. The clock can be held at a time, for tests and for looking
// at one moment.
"use strict";

class PageClock {
  // Host time falling this far behind is forgiven rather than caught up at full speed.
  static MaxStepSeconds = 0.25;

  constructor() {
    this.seconds = 0;
    this.heldAt = null;
    this.lastFrame = null;
    this.waiting = null; // {seconds, resolve}: the program waits for this time
    document.addEventListener("visibilitychange", () => {
      this.lastFrame = null;
    });
    const tick = (now) => {
      this.advance(now);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }

  // Emulated time 0 is now, for a fresh run.
  restart() {
    this.seconds = 0;
    this.heldAt = null;
    this.lastFrame = null;
    this.waiting = null;
  }

  advance(frameMilliseconds) {
    if (this.heldAt === null && this.lastFrame !== null && !document.hidden) {
      const step = (frameMilliseconds - this.lastFrame) / 1000;
      this.seconds += Math.min(Math.max(step, 0), PageClock.MaxStepSeconds);
    }
    this.lastFrame = frameMilliseconds;
    this.wake();
  }

  reached(seconds) {
    return this.seconds >= seconds;
  }

  // Resolves once the clock has reached `seconds`.
  reach(seconds) {
    if (this.reached(seconds)) return Promise.resolve();
    return new Promise((resolve) => {
      this.waiting = { seconds, resolve };
    });
  }

  wake() {
    if (this.waiting && this.reached(this.waiting.seconds)) {
      const { resolve } = this.waiting;
      this.waiting = null;
      resolve();
    }
  }

  // Stops the clock at `seconds`, jumping ahead to it; the program runs up to it at full speed.
  // Returns false, holding nothing, when the clock is already past it.
  hold(seconds) {
    if (!(seconds >= this.seconds)) return false;
    this.heldAt = seconds;
    this.seconds = seconds;
    this.wake();
    return true;
  }

  release() {
    this.heldAt = null;
    this.lastFrame = null;
  }

  // Whether the program has run as far as a held clock lets it.
  settled() {
    return this.heldAt !== null && this.waiting !== null && this.waiting.seconds > this.seconds;
  }
}
