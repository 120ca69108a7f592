#include "player/terminal/locale_charset.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>

namespace player::terminal {

namespace {

std::string Normalised(std::string name) {
  std::string out;
  for (const char c : name) {
    if (c != '-' && c != '_') out.push_back(static_cast<char>(std::toupper(c)));
  }
  return out;
}

}  // namespace

std::optional<std::string> UndrawableCharset() {
  // Only the character type is taken from the environment, and only while it is asked.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = current != nullptr ? current : "C";
  std::string charset = "ANSI_X3.4-1968";
  if (std::setlocale(LC_CTYPE, "") != nullptr) charset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, before.c_str());
  const std::string name = Normalised(charset);
  if (name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII") {
    return std::nullopt;
  }
  return charset;
}

}  // namespace player::terminal
