// Console font files as Debian ships them, plain or gzip-compressed.
#pragma once

#include <string>

#include "player/host/default_font.h"
#include "player/pixels/psf_font.h"

namespace player::pixels {

using player::DefaultFontPath;

// Reads and parses a font file. Throws FontError naming the file.
Font LoadPsfFile(const std::string& path);

// Loads a font that can draw the text modes (see CheckTextModeFont). Throws FontError.
Font LoadTextModeFont(const std::string& path);

}  // namespace player::pixels
