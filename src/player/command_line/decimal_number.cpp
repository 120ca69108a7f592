#include "player/command_line/decimal_number.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace player {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the run of digits starting at `at` ends.
std::size_t DigitsEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

bool SameIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

bool IsNotANumber(std::string_view text) {
  if (SameIgnoringCase(text, "nan")) return true;
  if (text.size() < 5 || !SameIgnoringCase(text.substr(0, 4), "nan(") || text.back() != ')') {
    return false;
  }
  for (const char c : text.substr(4, text.size() - 5)) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !IsDigit(c) && c != '_') return false;
  }
  return true;
}

// Whether `text` is digits with an optional point and exponent, with a digit in the mantissa.
bool IsDecimal(std::string_view text) {
  std::size_t at = DigitsEnd(text, 0);
  std::size_t digits = at;
  if (at < text.size() && text[at] == '.') {
    const std::size_t end = DigitsEnd(text, at + 1);
    digits += end - at - 1;
    at = end;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    at = DigitsEnd(text, exponent);
    if (at == exponent) return false;
  }
  return at == text.size();
}

}  // namespace

std::optional<DecimalNumber> ReadDecimal(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view unsigned_part = text.substr(negative ? 1 : 0);
  const double sign = negative ? -1.0 : 1.0;
  if (SameIgnoringCase(unsigned_part, "inf") || SameIgnoringCase(unsigned_part, "infinity")) {
    return DecimalNumber{sign * std::numeric_limits<double>::infinity(), false};
  }
  if (IsNotANumber(unsigned_part)) {
    return DecimalNumber{std::copysign(std::numeric_limits<double>::quiet_NaN(), sign), false};
  }
  if (!IsDecimal(unsigned_part)) return std::nullopt;
  // The "C" locale's point whatever locale the process has set.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string terminated(text);
  errno = 0;
  const double value = strtod_l(terminated.c_str(), nullptr, cLocale);
  // strtod also flags a result it had to round to a subnormal; only 0 and infinity were lost.
  const bool lost = errno == ERANGE && (value == 0 || std::isinf(value));
  return DecimalNumber{value, lost};
}

}  // namespace player
