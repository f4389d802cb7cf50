#include "toolkit/qt/appearance.h"

#include <algorithm>
#include <string>

namespace tk::qt {

QStringList FontFamilies(const std::string& name) {
  const QString named = QString::fromStdString(name);
  // The layouts name the fonts of another desktop. The stand-ins keep their widths, so texts
  // fit the controls laid out for them: the dialog's first line needs a font no wider than
  // Arial (Liberation Sans and Arimo share its widths, DejaVu Sans is a sixth wider and
  // overflows the window). Verdana's widths are DejaVu Sans's. Qt takes the first installed.
  if (name == "MS Sans Serif" || name == "Arial")
    return {named, "Liberation Sans", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans", "Sans Serif"};
  if (name == "Verdana") return {named, "DejaVu Sans", "Sans Serif"};
  return {named, "Sans Serif"};
}

QFont MakeFont(const TFont& font) {
  QFont result;
  result.setFamilies(FontFamilies(font.Name));
  result.setStyleHint(QFont::SansSerif);
  result.setPixelSize(std::max(1, font.PixelHeight));
  result.setBold(font.Bold);
  return result;
}

QColor MakeColor(const TColor& color, const QPalette& palette) {
  if (color.Type == TColor::Kind::Rgb)
    return QColor(static_cast<int>(color.Bgr & 0xFF), static_cast<int>((color.Bgr >> 8) & 0xFF),
                  static_cast<int>((color.Bgr >> 16) & 0xFF));
  switch (color.Role) {
    case TColor::SystemColor::BtnFace:
      return palette.color(QPalette::Button);
    case TColor::SystemColor::WindowText:
      return palette.color(QPalette::WindowText);
    case TColor::SystemColor::Window:
      return palette.color(QPalette::Base);
    case TColor::SystemColor::GrayText:
      return palette.color(QPalette::Disabled, QPalette::WindowText);
  }
  return palette.color(QPalette::WindowText);
}

QPalette WithTextColor(QPalette palette, const TColor& color) {
  // The system's text colour is already the palette's, disabled shade included.
  if (color.Type == TColor::Kind::System && color.Role == TColor::SystemColor::WindowText) return palette;
  const QColor text = MakeColor(color, palette);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Text, text);
  }
  return palette;
}

}  // namespace tk::qt
