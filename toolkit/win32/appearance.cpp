// The Win32 backend's appearance:
// - fonts by name, pixel height, weight and character set (CreateFontA);
// - system colours by role (GetSysColor) and explicit 0x00BBGGRR colours, which are COLORREFs;
// - solid brushes per colour.
#include "toolkit/win32/appearance.h"

namespace tk::win32 {

Appearance::~Appearance() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (auto& [color, brush] : brushes_) DeleteObject(brush);
}

HFONT Appearance::Font(const TFont& font) {
  const auto key = std::make_tuple(font.Name, font.PixelHeight, font.Bold, font.Charset);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // A negative height asks for the character height, as the layouts give it (already
  // scaled by the core to the screen's resolution).
  HFONT made = CreateFontA(-font.PixelHeight, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           static_cast<BYTE>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
  if (made == nullptr) made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_.emplace(key, made);
  return made;
}

COLORREF Appearance::Color(const TColor& color) {
  if (color.Type == TColor::Kind::Rgb) return static_cast<COLORREF>(color.Bgr & 0x00FFFFFFu);
  switch (color.Role) {
    case TColor::SystemColor::BtnFace:
      return GetSysColor(COLOR_BTNFACE);
    case TColor::SystemColor::Window:
      return GetSysColor(COLOR_WINDOW);
    case TColor::SystemColor::GrayText:
      return GetSysColor(COLOR_GRAYTEXT);
    case TColor::SystemColor::WindowText:
      break;
  }
  return GetSysColor(COLOR_WINDOWTEXT);
}

HBRUSH Appearance::Brush(const TColor& color) {
  const COLORREF value = Color(color);
  if (auto found = brushes_.find(value); found != brushes_.end()) return found->second;
  HBRUSH made = CreateSolidBrush(value);
  brushes_.emplace(value, made);
  return made;
}

}  // namespace tk::win32
