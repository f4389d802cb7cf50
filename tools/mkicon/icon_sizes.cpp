/*
 * Picks a drawn square for a requested icon size and blows it up by a whole factor.
 */
#include "icon_sizes.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace moxel::art {

// The result refers into `drawn` and must not outlive that vector. With sides 16, 24 and 32, size
// 48 takes 24, since 32 does not divide it, and 64 takes 32.
const PixelArt& DrawnArtFor(const std::vector<PixelArt>& drawn, int size) {
  const PixelArt* best = nullptr;
  for (const PixelArt& art : drawn) {
    if (art.width > 0 && art.width == art.height && size > 0 && size % art.width == 0 &&
        (!best || art.width > best->width))
      best = &art;
  }
  if (!best) throw std::invalid_argument("no drawn icon size divides " + std::to_string(size) + " pixels");
  return *best;
}

PixelArt Enlarge(const PixelArt& art, int size) {
  if (art.width <= 0 || art.width != art.height || size <= 0 || size % art.width != 0)
    throw std::invalid_argument(std::to_string(size) + " pixels is no whole multiple of the " +
                                std::to_string(art.width) + "-pixel art");
  const int factor = size / art.width;
  PixelArt large{size, size, {}};
  large.indices.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  // Integer division maps each block of factor × factor pixels onto one art pixel: at factor 2,
  // columns 0 and 1 both read art column 0.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) large.indices.push_back(art.At(x / factor, y / factor));
  return large;
}

PixelArt IconAt(const std::vector<PixelArt>& drawn, int size) { return Enlarge(DrawnArtFor(drawn, size), size); }

}  // namespace moxel::art
