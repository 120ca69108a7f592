// Console font files as Debian ships them, plain or gzip-compressed.
#pragma once

#include <string>

#include "player/pixels/psf_font.h"

namespace player::pixels {

// Reads and parses a font file. Throws FontError naming the file.
Font LoadPsfFile(const std::string& path);

}  // namespace player::pixels
