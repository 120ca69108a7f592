// Measures a stored picture against every figure its composition fixes, so that the test and the
// drawing tool report the same things.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_figures {

struct Figure {
  std::string name;
  long expected;
  long actual;
  std::string detail;  // where a cell figure first went wrong, else empty
};

// cells: the 4000 cell bytes, row-major, character then attribute.
std::vector<Figure> MeasureFigures(const std::uint8_t* cells);

// "full blocks (DBh): expected 406, got 401 (5 short)"
std::string Describe(const Figure& figure);

}  // namespace picture_figures
