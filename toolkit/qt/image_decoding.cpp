/*
 * Turns bytes held by the caller into images that own their pixels, either through Qt's reader
 * held to one format or by walking a run of raw square pictures.
 */
#include "toolkit/qt/image_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstddef>
#include <string_view>
#include <vector>

namespace tk::qt {

QImage DecodeImage(std::string_view bytes, const char* format) {
  // Nothing is copied here: the reader works on the caller's bytes in place, so they must stay
  // valid until read() returns.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

std::vector<QImage> RawRgbaImages(std::string_view bytes) {
  constexpr std::size_t kSideBytes = 2;
  constexpr std::size_t kBytesPerPixel = 4;
  std::vector<QImage> images;
  while (!bytes.empty()) {
    if (bytes.size() < kSideBytes) return {};
    // Bytes 0x20, 0x01 give 32 + 256 = 288, so 288 * 288 * 4 = 331776 bytes of pixels must follow.
    const auto side =
        static_cast<std::size_t>(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8);
    bytes.remove_prefix(kSideBytes);
    const std::size_t size = side * side * kBytesPerPixel;
    // A cut-off picture also discards the ones already read.
    if (side == 0 || size > bytes.size()) return {};
    // Wraps the bytes, then copies them, so the image owns its pixels.
    const QImage wrapped(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(side), static_cast<int>(side),
                         static_cast<qsizetype>(side * kBytesPerPixel), QImage::Format_RGBA8888);
    images.push_back(wrapped.copy());
    bytes.remove_prefix(size);
  }
  return images;
}

}  // namespace tk::qt
