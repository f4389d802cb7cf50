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

// The source row or column under the centre of target pixel `target` when `sourceSize`
// pixels are scaled to `targetSize`: (target + 0.5) * sourceSize / targetSize, in integers.
constexpr int NearestSource(int target, int targetSize, int sourceSize) {
  return (2 * target + 1) * sourceSize / (2 * targetSize);
}

// Scales to size × size by picking the source pixel under each target pixel's centre, so
// the hard edges of pixel art stay hard at every size.
RgbaImage ScaleNearest(const RgbaImage& source, int size);

// The pixels as they are, four bytes each (red, green, blue, alpha), top row first: a form a
// program can show without any image decoder.
Bytes RawRgba(const RgbaImage& image);

}  // namespace moxel::art
