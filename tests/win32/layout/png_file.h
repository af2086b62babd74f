// A minimal PNG writer for screenshots: 8-bit RGB, deflate in stored blocks
// (no compression), so it needs no library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::test {

// Writes `rgb` (width * height * 3 bytes, rows top to bottom) as a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace tarvo::test
