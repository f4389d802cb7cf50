// PNG encoding of an RGBA picture, for the window icon, the desktop icon theme and for
// reviewing artwork. The pictures are tiny, so the image data goes into stored (not
// compressed) deflate blocks and no compression library is needed.
#pragma once

#include <cstdint>
#include <span>

#include "byte_order.h"
#include "rgba_image.h"

namespace moxel::art {

Bytes EncodePng(const RgbaImage& image);

// The checksums PNG and its zlib stream carry; exposed because they are easy to get
// subtly wrong and a reader rejects the whole file when they are.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace moxel::art
