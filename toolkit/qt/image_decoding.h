// Pictures the program carries: the dialog's picture decoded by the decoders built into Qt,
// the window icon taken as raw pixels.
#pragma once

#include <QImage>
#include <string_view>
#include <vector>

namespace tk::qt {

// Decodes bytes in the one format named ("PNG", "BMP"); a null image when they are not that.
// Qt's reader, asked to guess, would first load every image-format plugin installed to offer
// them the data: milliseconds and megabytes at start-up for formats the program never has.
QImage DecodeImage(std::string_view bytes, const char* format);

// Square pictures of raw pixels, one after the other, each its side in two bytes
// (little-endian), then four bytes a pixel (red, green, blue, alpha), top row first: the
// window icon at several sizes. Nothing when the bytes are not such pictures, to their end.
// No reader is involved: even told the format, Qt's reader reads the metadata of every
// image-format plugin installed, and a PNG brings in its library, all before the first
// window shows.
std::vector<QImage> RawRgbaImages(std::string_view bytes);

}  // namespace tk::qt
