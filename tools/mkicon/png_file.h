// PNG encoding of an RGBA picture, for the desktop icon theme, the large image of the
// Windows icon, and for reviewing artwork. zlib compresses the pixels and gives the checksums.
#pragma once

#include "byte_order.h"
#include "rgba_image.h"

namespace moxel::art {

Bytes EncodePng(const RgbaImage& image);

}  // namespace moxel::art
