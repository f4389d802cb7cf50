// Fonts, colours and brushes of the layouts as GDI objects, made once and kept for the
// backend's lifetime (controls share them).
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "toolkit/core/types.h"
#include "toolkit/win32/native.h"

namespace tk::win32 {

class Appearance {
 public:
  Appearance() = default;
  ~Appearance();
  Appearance(const Appearance&) = delete;
  Appearance& operator=(const Appearance&) = delete;

  // The font by character height in pixels (a negative height for CreateFont).
  HFONT Font(const TFont& font);
  HBRUSH Brush(const TColor& color);
  static COLORREF Color(const TColor& color);

 private:
  std::map<std::tuple<std::string, int, bool, int>, HFONT> fonts_;
  std::map<COLORREF, HBRUSH> brushes_;
};

}  // namespace tk::win32
