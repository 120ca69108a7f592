#include "player/host/failure_report.h"

#include <cstdarg>
#include <string>

namespace player {

void ReportFailure(std::FILE* errors, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  const int size = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string line = std::string(ProgramName) + ": ";
  if (size > 0) {
    const std::size_t start = line.size();
    line.resize(start + static_cast<std::size_t>(size) + 1);
    std::vsnprintf(line.data() + start, static_cast<std::size_t>(size) + 1, format, again);
    line.pop_back();
  }
  va_end(again);
  line += '\n';
  std::fputs(line.c_str(), errors);
  std::fflush(errors);
}

}  // namespace player
