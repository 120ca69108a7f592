#include <gtest/gtest.h>

#include <cstdint>

#include "picture/screen_picture.h"
#include "picture/title_cells.h"
#include "picture_figures.h"

namespace {

const std::uint8_t* LinkedCells() {
  return picture::ScreenPicture.bytes + picture::PictureHeaderBytes;
}

// One line per figure that is off, each saying by how much.
TEST(TitlePicture, HoldsEveryFigureOfItsComposition) {
  for (const picture_figures::Figure& figure : picture_figures::MeasureFigures(LinkedCells())) {
    if (figure.actual != figure.expected) ADD_FAILURE() << picture_figures::Describe(figure);
  }
}

}  // namespace
