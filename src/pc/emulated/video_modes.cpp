#include "pc/emulated/video_modes.h"

namespace pc::emulated {

namespace {

constexpr VideoModeInfo Modes[] = {
    {0x00, true, 40, 25, 0xB800, 0x0800, 16, 0x0607, 0, 0},
    {0x01, true, 40, 25, 0xB800, 0x0800, 16, 0x0607, 0, 0},
    {0x02, true, 80, 25, 0xB800, 0x1000, 16, 0x0607, 0, 0},
    {0x03, true, 80, 25, 0xB800, 0x1000, 16, 0x0607, 0, 0},
    {0x07, true, 80, 25, 0xB000, 0x1000, 16, 0x0B0C, 0, 0},
    {GraphicsMode320x200, false, 40, 25, 0xA000, 0xFA00, 8, 0x0607, 320, 200},
};

}  // namespace

const VideoModeInfo* FindVideoMode(std::uint8_t number) {
  for (const VideoModeInfo& mode : Modes) {
    if (mode.number == number) return &mode;
  }
  return nullptr;
}

}  // namespace pc::emulated
