/*
 * Holds the checks behind the picture class and packs pictures into raw bytes. Pixels lie row
 * after row in one vector, and both At overloads go through Index, so a column past the right edge
 * throws instead of reaching into the next row.
 */
#include "rgba_image.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace moxel::art {

RgbaImage::RgbaImage(int width, int height, Rgba fill) : width_(width), height_(height) {
  // Tested before the allocation, because a negative side cast to std::size_t would become a huge
  // count.
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("picture size must be positive, got " + std::to_string(width) + " x " +
                                std::to_string(height));
  }
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::size_t RgbaImage::Index(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel " + std::to_string(x) + ", " + std::to_string(y) + " lies outside the picture");
  }
  // In a picture 16 pixels wide, pixel (3, 2) is entry 2 * 16 + 3 = 35.
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

Bytes RawRgbaSquares(const std::vector<RgbaImage>& images) {
  Bytes bytes;
  for (const RgbaImage& image : images) {
    // One side of 16 bits describes the whole picture, hence both limits.
    if (image.Width() != image.Height() || image.Width() > 0xFFFF)
      throw std::invalid_argument("a raw picture must be a square of at most 65535 pixels");
    AppendLe16(bytes, static_cast<std::uint32_t>(image.Width()));
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) {
        const Rgba& pixel = image.At(x, y);
        bytes.insert(bytes.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
      }
    }
  }
  return bytes;
}

}  // namespace moxel::art
