// Keeps a front end in step with the emulated clock: emulated second s is shown at host time
// start + s. Waiting is sleeping, never spinning.
#pragma once

#include <ctime>

namespace player {

class Pacer {
 public:
  // Host time falling this far behind (a stopped process, a busy host) is forgiven rather than
  // caught up at full speed.
  static constexpr double MaxLagSeconds = 0.25;

  // Emulated time `emulatedSeconds` is shown now.
  void Restart(double emulatedSeconds = 0);

  // Sleeps until host time reaches `emulatedSeconds`; returns at once when it already has.
  void SleepUntil(double emulatedSeconds);

  // Host seconds from now until emulated time `emulatedSeconds` is due; 0 or less when it is.
  double SecondsUntil(double emulatedSeconds);

 private:
  // Host seconds since emulated time 0, as the last restart set it.
  double HostSeconds() const;

  timespec origin_{};
  bool started_ = false;
};

// Seconds on the host's monotonic clock.
double MonotonicSeconds();

}  // namespace player
