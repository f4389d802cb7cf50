// Lengths designed at one resolution, drawn at another: the one rounding rule that the
// layout and every backend's drawing share, so a picture and its control never disagree by
// a pixel.
#pragma once

namespace tk {

// `length` designed at `fromPpi`, at `toPpi`: rounded to the nearest pixel, halves up.
// Computed in 64 bits, so no product of real lengths and resolutions overflows.
constexpr int ScaledLength(int length, int toPpi, int fromPpi) {
  return static_cast<int>((static_cast<long long>(length) * toPpi + fromPpi / 2) / fromPpi);
}

}  // namespace tk
