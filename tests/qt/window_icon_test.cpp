// The window icon: the program's pixel art at each size the build drew, which the build embeds
// as raw pixels so that the program shows it without any image reader at start-up.
#include <QIcon>
#include <QImage>
#include <cstddef>
#include <string>
#include <vector>

#include "moxel_on_qt.h"
#include "toolkit/qt/image_decoding.h"

class WindowIcon : public MoxelOnQt {};

// Against the build's PNGs of the same art, read by Qt's own PNG reader: an independent way to
// the same pixels, so a swapped channel, a flipped row or a size shown scaled from another
// shows.
TEST_F(WindowIcon, OffersEverySizeTheBuildDrewPixelForPixel) {
  Start();
  const QIcon icon = QApplication::windowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 24, 32, 48, 64}) {
    SCOPED_TRACE(std::to_string(size) + " px");
    EXPECT_TRUE(sizes.contains(QSize(size, size)));
    const QImage shown = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    const std::string png = std::string(MOXEL_TEST_ART_DIR) + "/moxel-" + std::to_string(size) + ".png";
    const QImage drawn = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), QSize(size, size));
    ASSERT_EQ(shown.size(), drawn.size());
    int mismatches = 0;
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb want = drawn.pixel(x, y);
        const QRgb got = shown.pixel(x, y);
        // Fully transparent pixels may carry any colour; only their alpha counts.
        if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want) ++mismatches;
        if (qAlpha(want) == 255) ++opaque;
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(opaque, 0) << "the art has opaque pixels to compare";
  }
}

// Only whole squares of four-byte pixels, each after its side, are pictures; anything else
// gives no icon rather than reading past the bytes or showing a skewed one.
TEST(RawRgbaImages, TakeOnlyWholeSquaresEachAfterItsSide) {
  const auto square = [](int side, char fill = '\x7f') {
    std::string bytes{static_cast<char>(side & 0xFF), static_cast<char>(side >> 8)};
    return bytes + std::string(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, fill);
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> sides;  // empty: no picture
  };
  const Case cases[] = {
      {"nothing", "", {}},
      {"a side alone", std::string("\x02\x00", 2), {}},
      {"half a side", std::string("\x02", 1), {}},
      {"a side of zero", std::string("\x00\x00", 2), {}},
      {"one pixel", square(1), {1}},
      {"one pixel short", square(32).substr(0, square(32).size() - 1), {}},
      {"two sizes", square(16) + square(24), {16, 24}},
      {"a good square then a short one", square(16) + square(24).substr(0, 100), {}},
      {"a square then a stray byte", square(16) + "x", {}},
      {"the largest side", square(256), {256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<QImage> images = tk::qt::RawRgbaImages(c.bytes);
    ASSERT_EQ(images.size(), c.sides.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
      const int side = c.sides[i];
      EXPECT_EQ(images[i].size(), QSize(side, side));
      EXPECT_EQ(images[i].pixel(side - 1, side - 1), qRgba(0x7f, 0x7f, 0x7f, 0x7f));
    }
  }
}
