// PNG files read back as RGB, for comparing what the tools wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixel_tests {

// Three bytes a pixel, row by row; empty when the file cannot be read as a PNG.
std::vector<std::uint8_t> ReadPng(const std::string& path, int& width, int& height);

}  // namespace pixel_tests
