// The scalable icon: the pixel art as SVG, one rectangle for each run of same-coloured
// pixels in a row, on a grid of one unit a pixel. Drawn without anti-aliasing between the
// rectangles (crispEdges), it stays as sharp as the pixels at any size.
#pragma once

#include <string>

#include "rgba_image.h"

namespace moxel::art {

// Transparent pixels are left out; the others must be opaque.
std::string EncodeSvg(const RgbaImage& image);

}  // namespace moxel::art
