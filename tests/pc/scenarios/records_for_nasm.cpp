// records_for_nasm FILE: writes the state record's and the start record's layout as nasm
// equates, for the loader's test mode, from the headers the C++ sides use.
#include <cstdio>

#include "start_record.h"
#include "state_record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: records_for_nasm FILE\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::fprintf(stderr, "records_for_nasm: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out, "; Made by records_for_nasm from state_record.h and start_record.h.\n");
  std::fprintf(out, "STATE_MAGIC equ '%c%c%c'\n", state_record::Magic[0], state_record::Magic[1],
               state_record::Magic[2]);
  const struct {
    const char* name;
    unsigned value;
  } equates[] = {
      {"STATE_LENGTH_AT", state_record::LengthAt},
      {"STATE_BIOS_DATA_AT", state_record::BiosDataAt},
      {"STATE_BIOS_DATA_BYTES", state_record::BiosDataBytes},
      {"STATE_CURSOR_AT", state_record::CursorAt},
      {"STATE_MODE_AT", state_record::ModeAt},
      {"STATE_BREAK_VECTOR_AT", state_record::BreakVectorAt},
      {"STATE_DAC_AT", state_record::DacAt},
      {"STATE_DAC_BYTES", state_record::DacBytes},
      {"STATE_TEXT_AT", state_record::TextAt},
      {"STATE_TEXT_BYTES", state_record::TextBytes},
      {"STATE_CRTC_AT", state_record::CrtcAt},
      {"STATE_BYTES", state_record::Bytes},
      {"START_END", start_record::End},
      {"START_MODE", start_record::Mode},
      {"START_ROWS", start_record::Rows},
      {"START_CURSOR", start_record::Cursor},
      {"START_ATTRIBUTE", start_record::Attribute},
      {"START_KEY", start_record::Key},
      {"START_CTRL_BREAK", start_record::CtrlBreak},
      {"START_LIMIT", start_record::Limit},
      {"START_FREEZE", start_record::Freeze},
      {"START_ENTRY_BYTES", start_record::EntryBytes},
      {"START_MAX_ENTRIES", static_cast<unsigned>(start_record::MaxEntries)},
  };
  for (const auto& e : equates) std::fprintf(out, "%s equ %u\n", e.name, e.value);
  std::fprintf(out, "%%define START_FW_CFG_NAME \"%s\"\n", start_record::FwCfgName);
  return std::fclose(out) == 0 ? 0 : 1;
}
