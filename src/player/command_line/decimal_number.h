// A number as the command line writes it, read the same way with any standard library.
#pragma once

#include <optional>
#include <string_view>

namespace player {

struct DecimalNumber {
  double value;
  bool outOfRange;  // too large for a double, or too small to be told from 0
};

// All of `text` as a number: [-]digits[.digits][(e|E)[+|-]digits] with a digit before or after
// the point, or inf, infinity, nan, nan(chars) in any case, as std::from_chars reads a double by
// default (libc++ 14 has it only for integers). Nothing when `text` is anything else, such as a
// leading "+" or blank, or "0x10".
std::optional<DecimalNumber> ReadDecimal(std::string_view text);

}  // namespace player
