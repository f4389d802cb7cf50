// The window icon: the program's pixel art, which the build embeds as raw pixels so that the
// program shows it without any image reader at start-up.
#include <QIcon>
#include <QImage>
#include <string>

#include "moxel_on_qt.h"
#include "toolkit/qt/image_decoding.h"

class WindowIcon : public MoxelOnQt {};

// Against the build's PNG of the same art, read by Qt's own PNG reader: an independent way to
// the same pixels, so a swapped channel or a flipped row shows.
TEST_F(WindowIcon, ShowsTheProgramIconPixelForPixel) {
  Start();
  const QImage shown = QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage drawn = QImage(MOXEL_TEST_ICON_PNG_32).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(drawn.size(), QSize(32, 32));
  ASSERT_EQ(shown.size(), drawn.size());
  int mismatches = 0;
  int opaque = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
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

// Only a whole square of four-byte pixels is a picture; anything else gives no icon rather
// than reading past the bytes or showing a skewed one.
TEST(RawRgbaImage, TakesOnlyASquareOfWholePixels) {
  struct Case {
    std::size_t bytes;
    int side;  // 0: no picture
  };
  // The bytes of a width x height picture.
  constexpr auto bytesOf = [](std::size_t width, std::size_t height) { return width * height * 4; };
  for (const Case& c :
       {Case{0, 0}, Case{3, 0}, Case{bytesOf(1, 1), 1}, Case{bytesOf(32, 32) - 1, 0}, Case{bytesOf(32, 32), 32},
        Case{bytesOf(31, 32), 0}, Case{bytesOf(33, 33) - 4, 0}, Case{bytesOf(256, 256), 256}}) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes");
    const std::string bytes(c.bytes, '\x7f');
    const QImage image = tk::qt::RawRgbaImage(bytes);
    EXPECT_EQ(image.isNull(), c.side == 0);
    if (c.side != 0) {
      EXPECT_EQ(image.size(), QSize(c.side, c.side));
      EXPECT_EQ(image.pixel(c.side - 1, c.side - 1), qRgba(0x7f, 0x7f, 0x7f, 0x7f));
    }
  }
}
