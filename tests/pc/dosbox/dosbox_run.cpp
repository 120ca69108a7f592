#include "dosbox_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dosbox_test {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of its own per run, so that runs can go on side by side.
struct TemporaryFolder {
  fs::path path;
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "intro-com-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

DosboxRun RunInDosbox(const std::string& setupArguments, const std::string& program) {
  const TemporaryFolder out;
  const std::string command = Quoted(PYTHON) + " " + Quoted(RUN_INTRO_SCRIPT) + " --dosbox " +
                              Quoted(DOSBOX) + " --intro " + Quoted(program) + " --setup " +
                              Quoted(SETUP_COM) + " --readback " + Quoted(READBACK_COM) +
                              " --out " + Quoted(out.path.string()) + " " + Quoted(setupArguments);
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("the DOSBox run did not finish: " + command);
  }
  DosboxRun run;
  run.before = ReadStateFile(out.path / "BEFORE.BIN");
  run.after = ReadStateFile(out.path / "AFTER.BIN");
  const std::string status = ReadAll(out.path / "STATUS.TXT");
  run.status = static_cast<std::uint8_t>(std::stoi(status));
  run.standardOutput = ReadAll(out.path / "OUT.TXT");
  return run;
}

}  // namespace dosbox_test
