// Writes a screen picture as an 8-bit palette PNG.
#pragma once

#include <string>

#include "player/pixels/text_image.h"

namespace player::pixels {

// Throws OutputError; a file that cannot be finished is not left behind.
void WritePng(const IndexedImage& image, const std::string& path);

}  // namespace player::pixels
