// The Windows icon file for the resource script: one image, 4 bits per pixel with the
// 16-colour VGA palette, transparency in the AND mask.
#pragma once

#include "byte_order.h"
#include "pixel_art.h"

namespace moxel::art {

// Width and height must be 1 to 256 (the directory stores 256 as 0).
Bytes EncodeIco4Bit(const PixelArt& art);

}  // namespace moxel::art
