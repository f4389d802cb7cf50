// The generated PNG and BMP files read back through Qt's image readers, an implementation
// independent of our writers that checks chunk CRCs, the zlib stream and its Adler-32.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art_files.h"

namespace moxel::art::test {
namespace {

QImage Load(const std::string& name) {
  QImage image;
  EXPECT_TRUE(image.load(QString::fromStdString(ArtFile(name).string()))) << name;
  return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Convert(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

Rgba At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p)),
          static_cast<std::uint8_t>(qAlpha(p))};
}

// The pixels of `image` that differ from the art drawn for its size, each art pixel a whole
// square of image pixels.
int Mismatches(const QImage& image) {
  const int size = image.width();
  const RgbaImage expected = ExpectedIcon(size);
  int mismatches = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Rgba want = expected.At(x, y);
      const Rgba got = At(image, x, y);
      // Qt may normalise the colour of fully transparent pixels; only alpha matters there.
      if (want.a == 0 ? got.a != 0 : got != want) ++mismatches;
    }
  }
  return mismatches;
}

// The theme's sizes: 16, 24 and 32 drawn, 48 the 24-pixel art doubled, the rest the 32-pixel
// art by whole factors, so no size has uneven rows or columns.
TEST(QtReader, IconPngsShowTheArtDrawnForTheirSizeInWholePixels) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE("moxel-" + std::to_string(size) + ".png");
    const QImage image = Load("moxel-" + std::to_string(size) + ".png");
    ASSERT_EQ(image.width(), size);
    ASSERT_EQ(image.height(), size);
    EXPECT_EQ(Mismatches(image), 0);
  }
}

// The Windows icon's largest image is a PNG file inside the icon file: the last one listed.
TEST(QtReader, IconFilesLargestImageIsA256PixelPngOfTheArt) {
  const Bytes ico = ReadBinaryFile(ArtFile("Moxel.ico"));
  const std::size_t entry = 6 + 16 * (Le16(ico, 4) - 1);
  ASSERT_LE(entry + 16, ico.size());
  const std::uint32_t size = Le32(ico, entry + 8);
  const std::uint32_t offset = Le32(ico, entry + 12);
  ASSERT_LE(std::size_t{offset} + size, ico.size());
  QImage image;
  ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(ico.data() + offset), static_cast<int>(size), "PNG"));
  image = Convert(image);
  ASSERT_EQ(image.size(), QSize(256, 256));
  EXPECT_EQ(Mismatches(image), 0);
  // Compressed: the raw pixels alone would take 256 KiB.
  EXPECT_LT(size, 16u * 1024u);
}

// The scalable icon read as XML: one rectangle a row's run of one colour, a pixel high, the
// runs as long as they can be (no two rectangles side by side in one colour), and the
// rectangles together paint the art exactly, each pixel once.
TEST(QtReader, ScalableIconPaintsTheArtWithOneRectangleForEachRun) {
  const std::string text = ReadTextFile(ArtFile("moxel.svg"));
  QXmlStreamReader xml(QByteArray::fromStdString(text));
  const RgbaImage expected = ExpectedIcon();
  constexpr std::size_t kSide = 32;
  std::vector<std::string> painted(kSide * kSide);
  struct Run {
    int x, y, width;
    std::string fill;
  };
  std::vector<Run> runs;
  bool sawRoot = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attribute = [&](const char* name) { return xml.attributes().value(name).toString().toStdString(); };
    if (xml.name() == QStringLiteral("svg")) {
      sawRoot = true;
      EXPECT_EQ(xml.namespaceUri().toString().toStdString(), "http://www.w3.org/2000/svg");
      EXPECT_EQ(attribute("viewBox"), "0 0 32 32");
      EXPECT_EQ(attribute("shape-rendering"), "crispEdges");
      continue;
    }
    ASSERT_EQ(xml.name().toString().toStdString(), "rect");
    ASSERT_EQ(attribute("height"), "1");
    const Run run{std::stoi(attribute("x")), std::stoi(attribute("y")), std::stoi(attribute("width")),
                  attribute("fill")};
    ASSERT_TRUE(run.x >= 0 && run.y >= 0 && run.y < 32 && run.width > 0 && run.x + run.width <= 32);
    for (int x = run.x; x < run.x + run.width; ++x) {
      std::string& pixel = painted[static_cast<std::size_t>(run.y) * kSide + static_cast<std::size_t>(x)];
      EXPECT_TRUE(pixel.empty()) << "pixel " << x << ", " << run.y << " painted twice";
      pixel = run.fill;
    }
    runs.push_back(run);
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  ASSERT_TRUE(sawRoot);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Rgba want = expected.At(x, y);
      char hex[8] = "";
      if (want.a != 0) std::snprintf(hex, sizeof hex, "#%02x%02x%02x", want.r, want.g, want.b);
      EXPECT_EQ(painted[static_cast<std::size_t>(y * 32 + x)], hex) << "pixel " << x << ", " << y;
    }
  }
  for (std::size_t i = 1; i < runs.size(); ++i) {
    const Run& a = runs[i - 1];
    const Run& b = runs[i];
    EXPECT_FALSE(a.y == b.y && a.x + a.width == b.x && a.fill == b.fill)
        << "two rectangles for one run at " << b.x << ", " << b.y;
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
