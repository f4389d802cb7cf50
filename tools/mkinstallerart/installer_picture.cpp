/*
 * Paints the icon over white by walking its enlarged square and mapping each position back to a
 * source pixel.
 */
#include "installer_picture.h"

#include <cstdint>
#include <stdexcept>

namespace moxel::art {

namespace {

std::uint8_t Blend(std::uint8_t over, std::uint8_t under, std::uint8_t alpha) {
  // Adding 127 rounds to nearest: 101 over 255 at alpha 128 gives 178, where plain division gives
  // 177.
  return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

}  // namespace

RgbaImage DrawInstallerPicture(const RgbaImage& icon, const PictureLayout& layout) {
  const int size = icon.Width() * layout.scale;
  // A 32-pixel icon at scale 4 in a 164-pixel width leaves 18 on the left.
  const int left = (layout.width - size) / 2;
  // The size comes from the width but also counts rows, hence the square icon.
  if (icon.Width() != icon.Height() || layout.scale < 1 || left < 0 || layout.top < 0 ||
      layout.top + size > layout.height)
    throw std::invalid_argument("the icon does not fit the installer picture");
  RgbaImage picture(layout.width, layout.height, kOpaqueWhite);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Each icon pixel a whole square of the picture's: the art stays even at any scale.
      const Rgba& over = icon.At(x / layout.scale, y / layout.scale);
      Rgba& under = picture.At(left + x, layout.top + y);
      under = {Blend(over.r, under.r, over.a), Blend(over.g, under.g, over.a), Blend(over.b, under.b, over.a), 255};
    }
  }
  return picture;
}

}  // namespace moxel::art
