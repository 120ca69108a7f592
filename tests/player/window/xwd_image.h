// Screenshots of one X window taken with xwd (x11-apps), read from its dump format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace window_tests {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes per pixel
  std::string failure;            // empty when it worked
};

Screenshot TakeScreenshot(unsigned long windowId);

// Parses an xwd dump of a TrueColor window of 24 or 32 bits per pixel.
Screenshot ParseXwd(const std::vector<std::uint8_t>& dump);

}  // namespace window_tests
