// The confirmation dialog's picture: a red-orange rounded square, lit from the top left,
// carrying the on/off symbol of a power switch (a ring open at the top with a bar through
// the opening) in white.
//
// The dialog draws the picture transparent by the colour of its bottom-left pixel, pure
// white. So everything outside the square is pure white, and of the symbol only pixels
// wholly inside it are pure white: its anti-aliased edge pixels stay off-white and are drawn.
#pragma once

#include "rgba_image.h"

namespace moxel::art::power {

inline constexpr int kSize = 32;

// The rounded square, in pixel units (pixel x covers [x, x + 1)).
inline constexpr double kSquareMargin = 1.0;  // pure white border on each side
inline constexpr double kCornerRadius = 6.0;

// Linear gradient along the diagonal from the top-left corner to the bottom-right one.
inline constexpr Rgba kLightEnd{255, 132, 72, 255};
inline constexpr Rgba kDarkEnd{178, 36, 8, 255};

// The symbol: the ring and the bar are strokes of the same width with round ends.
inline constexpr double kSymbolCentreX = 16.0;
inline constexpr double kSymbolCentreY = 17.0;
inline constexpr double kStrokeWidth = 3.0;
inline constexpr double kRingRadius = 8.0;                // to the middle of the stroke
inline constexpr double kRingGapHalfAngleDegrees = 40.0;  // the opening, measured from the top
inline constexpr double kBarTopY = 5.5;                   // centre of the bar's rounded top end
inline constexpr double kBarBottomY = 16.0;               // centre of its rounded bottom end

// Samples per pixel along each axis for the anti-aliasing.
inline constexpr int kSamplesPerAxis = 8;
// Outer edge pixels that the square covers less than this are left pure white: blended
// against white they would be drawn as pale dots on the dialog's face around the corners.
inline constexpr double kMinEdgeCoverage = 0.25;

RgbaImage RenderPowerPicture();

}  // namespace moxel::art::power
