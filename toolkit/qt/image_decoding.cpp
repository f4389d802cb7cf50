#include "toolkit/qt/image_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace tk::qt {

QImage DecodeImage(std::string_view bytes, const char* format) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace tk::qt
