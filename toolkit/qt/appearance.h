// Fonts and colours of the layouts, as Qt draws them.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>

#include "toolkit/core/types.h"

namespace tk::qt {

// The named family first, then fonts of similar shape that a Linux desktop has.
QStringList FontFamilies(const std::string& name);
// A font by character height in pixels, the families above, bold as given.
QFont MakeFont(const TFont& font);
// A colour of the layout: a system colour by its role in the palette, or an explicit one.
QColor MakeColor(const TColor& color, const QPalette& palette);
// The palette with the font's colour as the text colour of every role a control draws with.
QPalette WithTextColor(QPalette palette, const TColor& color);

}  // namespace tk::qt
