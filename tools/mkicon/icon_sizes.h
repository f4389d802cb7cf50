// The program icon at every size it is shipped in, from the few sizes that are drawn. A size
// takes the largest drawn art whose side divides it, each art pixel becoming a whole square
// of pixels: scaling by a fraction (32 to 24, or 1.5 times to 48) would make some art rows
// and columns one pixel wider than others, and a pixel-art picture uneven.
#pragma once

#include <vector>

#include "pixel_art.h"

namespace moxel::art {

// The drawn art for a `size`-pixel icon: the largest square of `drawn` whose side divides
// `size`. Throws std::invalid_argument when none does.
const PixelArt& DrawnArtFor(const std::vector<PixelArt>& drawn, int size);

// `art` (square) at size × size pixels, each of its pixels a square of size / side pixels.
// Throws std::invalid_argument when size is no whole multiple of the art's side.
PixelArt Enlarge(const PixelArt& art, int size);

// Both: the icon at `size` pixels from the drawn sizes.
PixelArt IconAt(const std::vector<PixelArt>& drawn, int size);

}  // namespace moxel::art
