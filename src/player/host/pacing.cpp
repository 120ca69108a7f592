#include "player/host/pacing.h"

#include <cerrno>
#include <cmath>

namespace player {

namespace {

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

double ToSeconds(const timespec& t) {
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

timespec FromSeconds(double seconds) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(std::floor(seconds));
  t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
  if (t.tv_nsec >= 1'000'000'000) {
    ++t.tv_sec;
    t.tv_nsec -= 1'000'000'000;
  }
  return t;
}

}  // namespace

double MonotonicSeconds() {
  return ToSeconds(Now());
}

void Pacer::Restart(double emulatedSeconds) {
  origin_ = FromSeconds(ToSeconds(Now()) - emulatedSeconds);
  started_ = true;
}

double Pacer::HostSeconds() const {
  return ToSeconds(Now()) - ToSeconds(origin_);
}

double Pacer::SecondsUntil(double emulatedSeconds) {
  if (!started_) Restart();
  return emulatedSeconds - HostSeconds();
}

void Pacer::SleepUntil(double emulatedSeconds) {
  if (!started_) Restart();
  const double lag = HostSeconds() - emulatedSeconds;
  if (lag >= 0) {
    if (lag > MaxLagSeconds) Restart(emulatedSeconds);
    return;
  }
  const timespec wake = FromSeconds(ToSeconds(origin_) + emulatedSeconds);
  // A signal cuts the sleep short; the caller looks at what arrived at its next step anyway, so
  // finishing the sleep keeps the pace without delaying anything that matters.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
  }
}

}  // namespace player
