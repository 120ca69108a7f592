// Console font files as Debian ships them, plain or gzip-compressed.
#pragma once

#include <string>

#include "player/pixels/psf_font.h"

namespace player::pixels {

// Where Debian's console-data keeps the code page 437 font.
constexpr const char* DefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// Reads and parses a font file. Throws FontError naming the file.
Font LoadPsfFile(const std::string& path);

// Loads a font that can draw the text modes (see CheckTextModeFont). Throws FontError.
Font LoadTextModeFont(const std::string& path);

}  // namespace player::pixels
