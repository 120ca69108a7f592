#include "com_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace scenarios {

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

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "intro-com-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

StartFile::StartFile(const std::string& description, const PhaseTicks& ticks)
    : path_(folder_.path / "START.BIN") {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out << StartFileBytes(StartEntries(ParseStart(description), &ticks));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path_.string());
}

ComRun RunAndRead(const std::string& command,
                  const std::function<void(const std::filesystem::path&)>& readMore) {
  const TemporaryFolder out;
  const std::string full = command + " --out " + Quoted(out.path.string());
  if (std::system(full.c_str()) != 0) throw std::runtime_error("the run did not finish: " + full);
  ComRun run;
  run.before = ReadStateFile(out.path / "BEFORE.BIN");
  run.after = ReadStateFile(out.path / "AFTER.BIN");
  run.status = static_cast<std::uint8_t>(std::stoi(ReadAll(out.path / "STATUS.TXT")));
  run.standardOutput = ReadAll(out.path / "OUT.TXT");
  run.unknownFunctions = ReadAll(out.path / "UNKNOWN.TXT");
  if (readMore) readMore(out.path);
  return run;
}

}  // namespace scenarios
