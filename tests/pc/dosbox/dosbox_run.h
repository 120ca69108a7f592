// One run of INTRO.COM in DOSBox through tools/dosbox/run_intro.py, and what it left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com_run.h"
#include "helpers/hole_record.h"

namespace dosbox_test {

using DosboxRun = scenarios::ComRun;

// Runs `program` (INTRO.COM unless named) as INTRO.COM from the start `description` gives
// (start_script.h), each phase at DOSBox's tick for it; throws std::runtime_error if the run did
// not finish.
DosboxRun RunInDosbox(const std::string& description, const std::string& program = INTRO_COM);

// A run of `program` from HOLE.COM in a block of `paragraphs`, and HOLE.COM's record of it.
struct HoleRun {
  DosboxRun run;
  helper::HoleRecord hole;
};

// As RunInDosbox, with the program run by HOLE.COM; throws std::runtime_error if the run did not
// finish or HOLE.COM left no record.
HoleRun RunInHole(int paragraphs, const std::string& description,
                  const std::string& program = INTRO_COM);

// What SNAPSHOT.COM saw of `program`, stopped at its first DOS call.
struct Snapshot {
  std::uint32_t ticks = 0;  // BIOS timer ticks over all the runs
  std::uint16_t runs = 0;
  std::vector<std::uint8_t> image;  // the program's segment from offset 100h
};

// Runs `program` `runs` times under SNAPSHOT.COM; throws std::runtime_error if that did not finish.
Snapshot SnapshotInDosbox(const std::string& program, int runs = 1);

}  // namespace dosbox_test
