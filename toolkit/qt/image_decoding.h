// Pictures the program carries: the dialog's picture decoded by the decoders built into Qt,
// the window icon taken as raw pixels.
#pragma once

#include <QImage>
#include <string_view>

namespace tk::qt {

// Decodes bytes in the one format named ("PNG", "BMP"); a null image when they are not that.
// Qt's reader, asked to guess, would first load every image-format plugin installed to offer
// them the data: milliseconds and megabytes at start-up for formats the program never has.
QImage DecodeImage(std::string_view bytes, const char* format);

// A square picture of raw pixels, four bytes each (red, green, blue, alpha), top row first;
// a null image when the bytes are no such square. No reader is involved: even told the
// format, Qt's reader reads the metadata of every image-format plugin installed, and a PNG
// brings in its library, all before the first window shows.
QImage RawRgbaImage(std::string_view bytes);

}  // namespace tk::qt
