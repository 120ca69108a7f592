#include "dosbox_run.h"

namespace dosbox_test {

com_runs::ComRun RunInDosbox(const std::string& setupArguments) {
  using com_runs::Quoted;
  return com_runs::RunAndRead(Quoted(PYTHON) + " " + Quoted(RUN_INTRO_SCRIPT) + " --dosbox " +
                              Quoted(DOSBOX) + " --intro " + Quoted(INTRO_COM) + " --setup " +
                              Quoted(SETUP_COM) + " --readback " + Quoted(READBACK_COM) + " " +
                              Quoted(setupArguments));
}

}  // namespace dosbox_test
