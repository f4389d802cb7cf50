// A plain 8-bit RGBA picture, top row first: the common form every artwork generator
// draws into before one of the file writers encodes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_order.h"

namespace moxel::art {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr Rgba kOpaqueWhite{255, 255, 255, 255};
inline constexpr Rgba kClear{0, 0, 0, 0};

class RgbaImage {
 public:
  RgbaImage(int width, int height, Rgba fill = kClear);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba& At(int x, int y) { return pixels_[Index(x, y)]; }
  const Rgba& At(int x, int y) const { return pixels_[Index(x, y)]; }

 private:
  std::size_t Index(int x, int y) const;

  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// Pictures as a program can show them without any image decoder: for each, its side as two
// bytes (little-endian), then its pixels, four bytes each (red, green, blue, alpha), top row
// first. The pictures must be square.
Bytes RawRgbaSquares(const std::vector<RgbaImage>& images);

}  // namespace moxel::art
