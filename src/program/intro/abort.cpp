#include "program/display/exit.h"
#include "program/intro/intro.h"

namespace intro {

namespace {

// "Runtime error NNN at SSSS:OOOO." CR LF
constexpr char ReportTemplate[] = "Runtime error 000 at 0000:0000.\r\n";
constexpr int CodeAt = 14;
constexpr int SegmentAt = 21;
constexpr int OffsetAt = 26;

void PutHex4(char* out, std::uint16_t value) {
  constexpr char Digits[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    out[i] = Digits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
}

}  // namespace

void AbortProgram(std::uint8_t code, std::uint32_t location) {
  char line[sizeof ReportTemplate];
  for (unsigned i = 0; i < sizeof ReportTemplate; ++i) line[i] = ReportTemplate[i];
  line[CodeAt] = static_cast<char>('0' + code / 100);
  line[CodeAt + 1] = static_cast<char>('0' + code / 10 % 10);
  line[CodeAt + 2] = static_cast<char>('0' + code % 10);
  PutHex4(line + SegmentAt, static_cast<std::uint16_t>(location >> 16));
  PutHex4(line + OffsetAt, static_cast<std::uint16_t>(location));
  display::ExitWithReport(code, line);
}

}  // namespace intro
