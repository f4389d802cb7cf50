// The generated PNG and BMP files read back through Qt's image readers, an implementation
// independent of our writers that checks chunk CRCs, the zlib stream and its Adler-32.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include "art_files.h"

namespace moxel::art::test {
namespace {

QImage Load(const std::string& name) {
  QImage image;
  EXPECT_TRUE(image.load(QString::fromStdString(ArtFile(name).string()))) << name;
  return image.convertToFormat(QImage::Format_ARGB32);
}

Rgba At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p)),
          static_cast<std::uint8_t>(qAlpha(p))};
}

// Every size is the 32-pixel art scaled by nearest neighbour: each target pixel takes the
// source pixel under its centre. The 256-pixel file spans several stored deflate blocks.
TEST(QtReader, IconPngsShowTheSourceArtAtEverySize) {
  const RgbaImage expected = ExpectedIcon();
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE("moxel-" + std::to_string(size) + ".png");
    const QImage image = Load("moxel-" + std::to_string(size) + ".png");
    ASSERT_EQ(image.width(), size);
    ASSERT_EQ(image.height(), size);
    int mismatches = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Rgba want = expected.At((2 * x + 1) * 32 / (2 * size), (2 * y + 1) * 32 / (2 * size));
        const Rgba got = At(image, x, y);
        // Qt may normalise the colour of fully transparent pixels; only alpha matters there.
        if (want.a == 0 ? got.a != 0 : got != want) {
          ++mismatches;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(QtReader, DialogPictureBmpAndReviewPngAgreeWithTheBytes) {
  const QImage bmp = Load("power.bmp");
  const QImage png = Load("power.png");
  ASSERT_EQ(bmp.size(), QSize(32, 32));
  ASSERT_EQ(png.size(), QSize(32, 32));
  const Bytes raw = ReadBinaryFile(ArtFile("power.bmp"));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
      ASSERT_EQ(At(bmp, x, y), At(png, x, y));
      // Our own reading of the file (bottom row first, blue-green-red) must agree with Qt's.
      const std::size_t at = 54 + static_cast<std::size_t>(((31 - y) * 32 + x) * 3);
      ASSERT_EQ(At(bmp, x, y), (Rgba{raw[at + 2], raw[at + 1], raw[at], 255}));
    }
  }
}

}  // namespace
}  // namespace moxel::art::test
