// An uncompressed 24-bit bottom-up BMP file, the form in which the dialog's stored layout
// carries its picture. For 32 × 32 pixels it is 14 + 40 + 32 * 32 * 3 = 3126 bytes.
#pragma once

#include "byte_order.h"
#include "rgba_image.h"

namespace moxel::art {

// Alpha is dropped: the dialog handles transparency by colour, not by an alpha channel.
Bytes EncodeBmp24(const RgbaImage& image);

}  // namespace moxel::art
