// The window icon, decoded at build time from the 32 x 32 icon file.
#pragma once

#include <cstdint>
#include <vector>

namespace shell {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

RgbaImage embedded_window_icon();

}  // namespace shell
