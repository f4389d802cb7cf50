// The readable source of the program icon: a text file with a legend and a grid of one
// character per pixel. The format, line by line:
//
//   # comment                  (blank lines and lines starting with '#' are skipped,
//   legend:                     until the grid starts)
//   . transparent               one character, then "transparent" or a colour name
//   k black                     from the VGA palette (see vga_palette.h)
//   grid:
//   ....kkkk....                exactly `height` rows of exactly `width` characters
//
// Every problem is reported as "<source>:<line>[:<column>]: <what>" so that the failing
// build step points at the offending spot of the file.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "rgba_image.h"

namespace moxel::art {

class PixelArtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PixelArt {
  static constexpr int kTransparent = -1;

  int width = 0;
  int height = 0;
  std::vector<int> indices;  // VGA palette index per pixel, top row first, or kTransparent

  int At(int x, int y) const {
    return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

PixelArt ParsePixelArt(std::string_view text, std::string_view sourceName, int width, int height);

// Transparent pixels become fully transparent black, the rest opaque palette colours.
RgbaImage ToRgba(const PixelArt& art);

}  // namespace moxel::art
