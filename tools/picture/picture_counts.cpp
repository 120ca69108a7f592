// Prints every figure of the title picture's composition for the art as built, marking those that
// are off. Exit status 1 while any figure is off.
//   picture_counts          all figures
//   picture_counts --off    only the figures that are off
#include <cstdio>
#include <cstring>

#include "program/picture/screen_picture.h"
#include "picture_figures.h"

int main(int argc, char** argv) {
  bool only_off = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--off") == 0) {
      only_off = true;
    } else {
      std::fprintf(stderr, "picture_counts: unknown option %s (only --off)\n", argv[i]);
      return 2;
    }
  }
  int off = 0;
  const auto figures =
      picture_figures::MeasureFigures(picture::ScreenPicture.bytes + picture::PictureHeaderBytes);
  for (const auto& figure : figures) {
    const bool holds = figure.actual == figure.expected;
    if (!holds) ++off;
    if (holds && only_off) continue;
    std::printf("%s %s\n", holds ? "  ok" : " OFF", picture_figures::Describe(figure).c_str());
  }
  std::printf("%d of %zu figures off\n", off, figures.size());
  return off == 0 ? 0 : 1;
}
