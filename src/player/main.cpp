// The host program: the intro on an emulated PC, in the terminal by default.
#include <cstdio>
#include <exception>

#include "player/command_line/exit_status.h"
#include "player/command_line/parse_options.h"
#include "player/host/failure_report.h"
#include "player/terminal/terminal_player.h"
#ifdef INTRO_HAVE_CAPTURE
#include "player/capture/capture.h"
#endif
#ifdef INTRO_HAVE_WINDOW
#include "player/window/window_player.h"
#endif

namespace {

int Play(const player::Options& options) {
  if (!options.capturePath.empty()) {
#ifdef INTRO_HAVE_CAPTURE
    return player::Capture(options);
#else
    player::ReportFailure(stderr, "this build has no capture (it needs %s)", INTRO_CAPTURE_NEEDS);
    return player::CannotBeUsed;
#endif
  }
  if (options.window) {
#ifdef INTRO_HAVE_WINDOW
    return player::PlayInWindow(options);
#else
    player::ReportFailure(stderr, "this build has no window (it needs %s)", INTRO_WINDOW_NEEDS);
    return player::CannotBeUsed;
#endif
  }
  return player::PlayInTerminal(options);
}

}  // namespace

// Each front end gives back what it holds (the terminal, the window) on its way out; what it did
// not expect ends here, for all of them alike.
int main(int argc, char** argv) {
  try {
    player::Options options;
    if (const auto status = player::ParseOptions(argc, argv, options)) return *status;
    return Play(options);
  } catch (const std::exception& failure) {
    player::ReportFailure(stderr, "internal failure: %s", failure.what());
  } catch (...) {
    player::ReportFailure(stderr, "internal failure: unknown exception");
  }
  return player::InternalFailure;
}
