// The page's clock in emulated seconds. It follows the host's clock (performance.now) while the
// tab shows and stands still while it is hidden, so the intro pauses there; a long gap between two
// readings (a busy page) is forgiven, never caught up. It wakes the program by a timer set for the
// time it waits for, not at every animation frame: a page that asks for no frame costs the
// browser no frame. While it runs, the program may run a little ahead of it, so that the page
// is woken only for screens that changed. The clock can be held at a time, for tests and for
// looking at one moment; the program never runs past a held or hidden clock.
"use strict";

class PageClock {
  // Host time falling this far behind is forgiven rather than caught up at full speed.
  static MaxStepSeconds = 0.25;
  // How far ahead of a running clock the program may go without waiting; keys typed meanwhile
  // reach it at most this late.
  static MaxLeadSeconds = 0.1;

  constructor() {
    this.seconds = 0;
    this.heldAt = null;
    this.lastReading = null;
    this.waiting = null; // {seconds, resolve}: the program waits for this time
    this.timer = null;
    document.addEventListener("visibilitychange", () => {
      this.lastReading = null;
      this.wake();
    });
  }

  // Emulated time 0 is now, for a fresh run.
  restart() {
    this.seconds = 0;
    this.heldAt = null;
    this.lastReading = null;
    this.waiting = null;
    this.cancelTimer();
  }

  // Moves the clock on by the host time since the last reading.
  advance() {
    if (document.hidden) {
      this.lastReading = null;
      return;
    }
    const now = performance.now();
    if (this.heldAt === null && this.lastReading !== null) {
      const step = (now - this.lastReading) / 1000;
      this.seconds += Math.min(Math.max(step, 0), PageClock.MaxStepSeconds);
    }
    this.lastReading = now;
  }

  reached(seconds) {
    this.advance();
    return this.seconds >= seconds;
  }

  // Whether the program may go on to `seconds` now: the clock has reached it, or runs and is
  // close enough behind.
  mayRunTo(seconds) {
    if (this.reached(seconds)) return true;
    return this.heldAt === null && !document.hidden && seconds - this.seconds <= PageClock.MaxLeadSeconds;
  }

  // Resolves once the clock has reached `seconds`.
  reach(seconds) {
    if (this.reached(seconds)) return Promise.resolve();
    return new Promise((resolve) => {
      this.waiting = { seconds, resolve };
      this.wake();
    });
  }

  // Lets the program go on when its time has come, or sets the timer for that time.
  wake() {
    this.cancelTimer();
    if (!this.waiting) return;
    if (this.reached(this.waiting.seconds)) {
      const { resolve } = this.waiting;
      this.waiting = null;
      resolve();
    } else if (this.heldAt === null && !document.hidden) {
      const milliseconds = (this.waiting.seconds - this.seconds) * 1000;
      this.timer = setTimeout(() => {
        this.timer = null;
        this.wake();
      }, milliseconds);
    }
  }

  cancelTimer() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  // Stops the clock at `seconds`, jumping ahead to it; the program runs up to it at full speed.
  // Returns false, holding nothing, when the clock is already past it.
  hold(seconds) {
    this.advance();
    if (!(seconds >= this.seconds)) return false;
    this.heldAt = seconds;
    this.seconds = seconds;
    this.wake();
    return true;
  }

  release() {
    this.heldAt = null;
    this.lastReading = null;
    this.wake();
  }

  // Whether the program has run as far as a held clock lets it.
  settled() {
    return this.heldAt !== null && this.waiting !== null && this.waiting.seconds > this.seconds;
  }
}
