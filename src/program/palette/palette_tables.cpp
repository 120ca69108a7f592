#include "program/palette/palette_tables.h"

namespace palette {

constinit TextPalette GlowPalette = TargetPalette;

}  // namespace palette
