// Pictures the program carries (the window icon, the dialog's picture) decoded by the
// decoders built into Qt.
#pragma once

#include <QImage>
#include <string_view>

namespace tk::qt {

// Decodes bytes in the one format named ("PNG", "BMP"); a null image when they are not that.
// Qt's reader, asked to guess, would first load every image-format plugin installed to offer
// them the data: milliseconds and megabytes at start-up for formats the program never has.
QImage DecodeImage(std::string_view bytes, const char* format);

}  // namespace tk::qt
