// The Windows icon file for the resource script: several images of one picture, listed in
// the order given. Small ones are 4 bits per pixel with the 16-colour VGA palette and
// transparency in the AND mask; 256-pixel ones are PNG files, as the system reads them.
#pragma once

#include <vector>

#include "byte_order.h"
#include "pixel_art.h"
#include "rgba_image.h"

namespace moxel::art {

struct IconImage {
  int width = 0;
  int height = 0;
  int paletteColours = 0;  // 16 for a palette image, 0 for a PNG
  int bitsPerPixel = 0;
  Bytes data;  // the image as the file holds it, from its header on
};

// Width and height must be 1 to 256 (the directory stores 256 as 0).
IconImage Icon4Bit(const PixelArt& art);
IconImage IconPng(const RgbaImage& image);

Bytes EncodeIco(const std::vector<IconImage>& images);

}  // namespace moxel::art
