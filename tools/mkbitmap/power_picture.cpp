#include "power_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace moxel::art::power {
namespace {

struct Point {
  double x;
  double y;
};

bool InRoundedSquare(Point p) {
  constexpr double kHalf = kSize / 2.0 - kSquareMargin;
  constexpr double kCentre = kSize / 2.0;
  // Distance beyond the inner square whose corners are the centres of the rounded corners.
  const double dx = std::max(std::abs(p.x - kCentre) - (kHalf - kCornerRadius), 0.0);
  const double dy = std::max(std::abs(p.y - kCentre) - (kHalf - kCornerRadius), 0.0);
  return std::abs(p.x - kCentre) <= kHalf && std::abs(p.y - kCentre) <= kHalf && std::hypot(dx, dy) <= kCornerRadius;
}

double DistanceToBar(Point p) {
  const double y = std::clamp(p.y, kBarTopY, kBarBottomY);
  return std::hypot(p.x - kSymbolCentreX, p.y - y);
}

double DistanceToRing(Point p) {
  constexpr double kGap = kRingGapHalfAngleDegrees * std::numbers::pi / 180.0;
  const double dx = p.x - kSymbolCentreX;
  const double dy = p.y - kSymbolCentreY;
  // Angle away from straight up, 0 at the top, pi at the bottom, either side alike.
  const double fromTop = std::abs(std::atan2(dx, -dy));
  if (fromTop >= kGap) {
    return std::abs(std::hypot(dx, dy) - kRingRadius);
  }
  // Inside the opening the nearest part of the ring is one of its two rounded ends.
  const Point end{kSymbolCentreX + std::copysign(kRingRadius * std::sin(kGap), dx),
                  kSymbolCentreY - kRingRadius * std::cos(kGap)};
  return std::hypot(p.x - end.x, p.y - end.y);
}

bool InSymbol(Point p) {
  constexpr double kHalfStroke = kStrokeWidth / 2.0;
  return DistanceToBar(p) <= kHalfStroke || DistanceToRing(p) <= kHalfStroke;
}

Rgba Gradient(Point p) {
  constexpr double kStart = 2 * kSquareMargin;
  constexpr double kSpan = 2 * (kSize - 2 * kSquareMargin);
  const double t = std::clamp((p.x + p.y - kStart) / kSpan, 0.0, 1.0);
  auto mix = [t](std::uint8_t light, std::uint8_t dark) {
    return static_cast<std::uint8_t>(std::lround(light + (dark - light) * t));
  };
  return {mix(kLightEnd.r, kDarkEnd.r), mix(kLightEnd.g, kDarkEnd.g), mix(kLightEnd.b, kDarkEnd.b), 255};
}

Rgba RenderPixel(int x, int y) {
  const Rgba fill = Gradient({x + 0.5, y + 0.5});
  constexpr double kSamples = kSamplesPerAxis * kSamplesPerAxis;
  int inSquare = 0;
  int coloured = 0;  // samples that show the square's colour rather than the white symbol
  for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
    for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
      const Point p{x + (sx + 0.5) / kSamplesPerAxis, y + (sy + 0.5) / kSamplesPerAxis};
      if (InRoundedSquare(p)) {
        ++inSquare;
        if (!InSymbol(p)) {
          ++coloured;
        }
      }
    }
  }
  if (coloured == 0 || inSquare / kSamples < kMinEdgeCoverage) {
    return kOpaqueWhite;
  }
  const double share = coloured / kSamples;
  auto blend = [share](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(255.0 + (c - 255.0) * share)); };
  Rgba pixel{blend(fill.r), blend(fill.g), blend(fill.b), 255};
  // An edge pixel that rounded to pure white would turn transparent and leave a notch.
  if (pixel == kOpaqueWhite) {
    pixel.b = 254;
  }
  return pixel;
}

}  // namespace

RgbaImage RenderPowerPicture() {
  RgbaImage image(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      image.At(x, y) = RenderPixel(x, y);
    }
  }
  return image;
}

}  // namespace moxel::art::power
