// The installer's pictures (its pages' header and the welcome page's left panel), drawn from
// the program icon: the icon scaled by a whole factor, so its pixel rows stay even, on white.
#pragma once

#include "rgba_image.h"

namespace moxel::art {

struct PictureLayout {
  int width;
  int height;
  int scale;  // the icon's pixels per source pixel
  int top;    // the icon's top row; it is centred across
};

// The installer's header: 150 x 57 pixels, the icon at its own size, centred.
inline constexpr PictureLayout kHeaderPicture{150, 57, 1, 12};
// The welcome and finish pages' panel: 164 x 314 pixels, the icon four times its size.
inline constexpr PictureLayout kWelcomePicture{164, 314, 4, 40};

// The icon (any square size) blended by its alpha onto an opaque white picture; a layout
// whose icon does not fit is refused (std::invalid_argument).
RgbaImage DrawInstallerPicture(const RgbaImage& icon, const PictureLayout& layout);

}  // namespace moxel::art
