// start_file DESCRIPTION FILE: writes the start a scenario's description gives (start_script.h)
// as the file the DOSBox and QEMU runners pass on (--start), for a run by hand. Ticks must be
// numbers here: phases are a test's.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "start_script.h"

int main(int argc, char** argv) {
  const bool help = argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help");
  if (argc != 3) {
    std::fprintf(help ? stdout : stderr, "Usage: start_file DESCRIPTION FILE\n");
    return help ? 0 : 2;
  }
  std::string bytes;
  try {
    bytes =
        scenarios::StartFileBytes(scenarios::StartEntries(scenarios::ParseStart(argv[1]), nullptr));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "start_file: %s\n", error.what());
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) {
    std::fprintf(stderr, "start_file: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
