#include "dosbox_run.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace dosbox_test {

using scenarios::Quoted;

namespace {

// DOSBox's deliveries come by timer tick: at 10000 cycles a millisecond the fade-in takes about
// four ticks, a glow frame a sixth of one, each later fade about three and a half, so tick 20
// falls in the glow, 22 in the fade-out and 25 in the last fade-in.
constexpr scenarios::PhaseTicks DosboxTicks = {
    .glow = 20, .fadeOutKey = 21, .fadeOut = 22, .lastFadeIn = 25};

std::string RunnerCommand(const scenarios::StartFile& start, const std::string& program) {
  return Quoted(PYTHON) + " " + Quoted(RUN_INTRO_SCRIPT) + " --dosbox " + Quoted(DOSBOX) +
         " --intro " + Quoted(program) + " --setup " + Quoted(SETUP_COM) + " --readback " +
         Quoted(READBACK_COM) + " --start " + Quoted(start.path().string());
}

}  // namespace

DosboxRun RunInDosbox(const std::string& description, const std::string& program) {
  const scenarios::StartFile start(description, DosboxTicks);
  return scenarios::RunAndRead(RunnerCommand(start, program));
}

HoleRun RunInHole(int paragraphs, const std::string& description, const std::string& program) {
  HoleRun result;
  const scenarios::StartFile start(description, DosboxTicks);
  const std::string command = RunnerCommand(start, program) + " --hole-com " + Quoted(HOLE_COM) +
                              " --hole " + std::to_string(paragraphs);
  result.run = scenarios::RunAndRead(command, [&](const std::filesystem::path& out) {
    const std::string bytes = scenarios::ReadAll(out / "HOLE.BIN");
    if (bytes.size() != sizeof result.hole || bytes.compare(0, 4, std::string("HL1\0", 4)) != 0) {
      throw std::runtime_error("not a file of HOLE.COM: " + (out / "HOLE.BIN").string());
    }
    std::memcpy(&result.hole, bytes.data(), sizeof result.hole);
  });
  return result;
}

Snapshot SnapshotInDosbox(const std::string& program, int runs) {
  const scenarios::TemporaryFolder out;
  const std::filesystem::path file = out.path / "IMAGE.BIN";
  const std::string command = Quoted(PYTHON) + " " + Quoted(SNAPSHOT_SCRIPT) + " --dosbox " +
                              Quoted(DOSBOX) + " --program " + Quoted(program) + " --snapshot " +
                              Quoted(SNAPSHOT_COM) + " --out " + Quoted(file.string()) +
                              " --runs " + std::to_string(runs);
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("the DOSBox run did not finish: " + command);
  }
  const std::string bytes = scenarios::ReadAll(file);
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
