// PNG encoding of an RGBA picture, for the desktop icon theme, the large image of the
// Windows icon, and for reviewing artwork. The image data is compressed by deflate.h.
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
