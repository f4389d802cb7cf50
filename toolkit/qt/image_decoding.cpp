#include "toolkit/qt/image_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cmath>

namespace tk::qt {

QImage DecodeImage(std::string_view bytes, const char* format) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage RawRgbaImage(std::string_view bytes) {
  constexpr std::size_t kBytesPerPixel = 4;
  const std::size_t pixels = bytes.size() / kBytesPerPixel;
  const auto side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(pixels))));
  if (side == 0 || static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * kBytesPerPixel != bytes.size())
    return {};
  // Wraps the bytes, then copies them, so the image owns its pixels.
  const QImage wrapped(reinterpret_cast<const uchar*>(bytes.data()), side, side,
                       static_cast<qsizetype>(side * kBytesPerPixel), QImage::Format_RGBA8888);
  return wrapped.copy();
}

}  // namespace tk::qt
