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

Snapshot SnapshotInDosbox(const std::string& program, int runs) {
  const TemporaryFolder out;
  const fs::path file = out.path / "IMAGE.BIN";
  const std::string command = Quoted(PYTHON) + " " + Quoted(SNAPSHOT_SCRIPT) + " --dosbox " +
                              Quoted(DOSBOX) + " --program " + Quoted(program) + " --snapshot " +
                              Quoted(SNAPSHOT_COM) + " --out " + Quoted(file.string()) +
                              " --runs " + std::to_string(runs);
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("the DOSBox run did not finish: " + command);
  }
  const std::string bytes = ReadAll(file);
  constexpr std::size_t HeaderBytes = 10;
  if (bytes.size() < HeaderBytes || bytes.compare(0, 4, std::string("SN1\0", 4)) != 0) {
    throw std::runtime_error("not a file of SNAPSHOT.COM: " + file.string());
  }
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  Snapshot snapshot;
  snapshot.ticks =
      static_cast<std::uint32_t>(byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24);
  snapshot.runs = static_cast<std::uint16_t>(byte(8) | byte(9) << 8);
  snapshot.image.assign(bytes.begin() + HeaderBytes, bytes.end());
  return snapshot;
}

}  // namespace dosbox_test
