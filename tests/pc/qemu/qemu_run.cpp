#include "qemu_run.h"

namespace qemu_test {

using com_runs::Quoted;

std::string RunnerCommand(const std::string& script) {
  return Quoted(PYTHON) + " " + Quoted(RUN_INTRO_SCRIPT) + " --qemu " + Quoted(QEMU) + " --image " +
         Quoted(INTRO_IMG) + " " + Quoted(script);
}

com_runs::ComRun RunInQemu(const std::string& script, const std::vector<std::string>& monitorKeys) {
  std::string command = RunnerCommand(script);
  for (const std::string& key : monitorKeys) command += " --sendkey " + Quoted(key);
  return com_runs::RunAndRead(command);
}

}  // namespace qemu_test
