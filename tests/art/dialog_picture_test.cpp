// The confirmation dialog's picture as the build wrote it: the BMP layout its stored form
// expects, the transparency key, and the power symbol where a viewer expects to see it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "art_files.h"

namespace moxel::art::test {
namespace {

constexpr int kSize = 32;
constexpr std::size_t kPixelOffset = 54;

const Bytes& Bmp() {
  static const Bytes bytes = ReadBinaryFile(ArtFile("power.bmp"));
  return bytes;
}

// x from the left, y from the top, whatever the row order in the file.
Rgba Pixel(int x, int y) {
  const auto at = kPixelOffset + static_cast<std::size_t>(((kSize - 1 - y) * kSize + x) * 3);
  return {Bmp().at(at + 2), Bmp().at(at + 1), Bmp().at(at), 255};
}

bool IsPureWhite(Rgba p) { return p == kOpaqueWhite; }

bool IsRedOrange(Rgba p) { return p.r >= 170 && p.r - p.g >= 90 && p.g >= p.b; }

int Brightness(Rgba p) { return p.r + p.g + p.b; }

// A pixel of the symbol's anti-aliased rim: drawn (not the transparency key) and clearly
// lighter than the square next to it on the outer side.
bool IsRim(Rgba rim, Rgba outer) { return !IsPureWhite(rim) && Brightness(rim) > Brightness(outer) + 60; }

TEST(DialogPicture, IsAnUncompressedBottomUp24BitBitmapOf3126Bytes) {
  const Bytes& bmp = Bmp();
  ASSERT_EQ(bmp.size(), 3126u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), 3126u) << "file size field";
  EXPECT_EQ(Le32(bmp, 10), kPixelOffset) << "offset of the pixels";
  EXPECT_EQ(Le32(bmp, 14), 40u) << "BITMAPINFOHEADER size";
  EXPECT_EQ(Le32(bmp, 18), 32u) << "width";
  EXPECT_EQ(Le32(bmp, 22), 32u) << "height; positive means bottom row first";
  EXPECT_EQ(Le16(bmp, 26), 1u) << "planes";
  EXPECT_EQ(Le16(bmp, 28), 24u) << "bits per pixel";
  EXPECT_EQ(Le32(bmp, 30), 0u) << "compression: none";
  EXPECT_EQ(Le32(bmp, 34), 32u * 32u * 3u) << "image size";
  EXPECT_EQ(Le32(bmp, 46), 0u) << "no palette";
}

TEST(DialogPicture, TransparencyKeyIsPureWhiteInEveryCorner) {
  // The first pixel in the file is the bottom-left one, whose colour the dialog leaves out.
  EXPECT_EQ(Bmp().at(kPixelOffset), 0xFF);
  EXPECT_EQ(Bmp().at(kPixelOffset + 1), 0xFF);
  EXPECT_EQ(Bmp().at(kPixelOffset + 2), 0xFF);
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 1}, {30, 30}}) {
    EXPECT_TRUE(IsPureWhite(Pixel(x, y))) << "outside the rounded corner at " << x << ", " << y;
  }
}

TEST(DialogPicture, ShowsThePowerSymbolOnTheSquare) {
  struct Spot {
    int x;
    int y;
    bool white;  // pure white (symbol), else red-orange (square)
    const char* what;
  };
  const Spot spots[] = {
      {16, 6, true, "top of the bar"},
      {15, 10, true, "bar"},
      {16, 16, true, "lower end of the bar, at the ring's centre"},
      {7, 16, true, "left of the ring"},
      {24, 16, true, "right of the ring"},
      {16, 24, true, "bottom of the ring"},
      {12, 8, false, "opening of the ring, left of the bar"},
      {20, 8, false, "opening of the ring, right of the bar"},
      {11, 17, false, "between bar and ring"},
      {16, 20, false, "below the bar, inside the ring"},
      {16, 1, false, "top edge of the square"},
      {16, 30, false, "bottom edge of the square"},
      {4, 4, false, "top-left of the square"},
      {27, 27, false, "bottom-right of the square"},
  };
  for (const Spot& spot : spots) {
    const Rgba p = Pixel(spot.x, spot.y);
    const std::string where = std::string(spot.what) + " at " + std::to_string(spot.x) + ", " + std::to_string(spot.y) +
                              ": " + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
    if (spot.white) {
      EXPECT_TRUE(IsPureWhite(p)) << where;
    } else {
      EXPECT_TRUE(IsRedOrange(p)) << where;
    }
  }
}

TEST(DialogPicture, IsLitFromTheTopLeft) {
  const int topLeft = Brightness(Pixel(4, 4));
  const int topRight = Brightness(Pixel(27, 4));
  const int bottomLeft = Brightness(Pixel(4, 27));
  const int bottomRight = Brightness(Pixel(27, 27));
  EXPECT_GT(topLeft, topRight);
  EXPECT_GT(topLeft, bottomLeft);
  EXPECT_GT(topRight, bottomRight);
  EXPECT_GT(bottomLeft, bottomRight);
  EXPECT_GT(topLeft - bottomRight, 60) << "the gradient should be visible";
}

// Drawn transparent, the pure white parts vanish; the symbol stays visible only through its
// off-white rim, so every pure white stretch must be framed by drawn off-white pixels.
TEST(DialogPicture, SymbolHasADrawnOffWhiteRim) {
  struct Line {
    const char* name;
    bool horizontal;
    int at;
    int whiteRuns;  // bar and ring parts crossed
  };
  const Line lines[] = {{"row 16", true, 16, 3}, {"column 16", false, 16, 2}};
  for (const Line& line : lines) {
    std::vector<Rgba> pixels;
    pixels.reserve(kSize);
    for (int i = 0; i < kSize; ++i) {
      pixels.push_back(line.horizontal ? Pixel(i, line.at) : Pixel(line.at, i));
    }
    // Step inside the square's edge, so the pure white surroundings do not count.
    int runs = 0;
    for (int i = 3; i < kSize - 3; ++i) {
      if (!IsPureWhite(pixels[i]) || IsPureWhite(pixels[i - 1])) continue;
      ++runs;
      int end = i;
      while (end < kSize - 3 && IsPureWhite(pixels[end])) ++end;
      EXPECT_TRUE(IsRim(pixels[i - 1], pixels[i - 2])) << line.name << ", before the white at " << i;
      EXPECT_TRUE(IsRim(pixels[end], pixels[end + 1])) << line.name << ", after the white at " << end - 1;
      i = end;
    }
    EXPECT_EQ(runs, line.whiteRuns) << line.name;
  }
}

}  // namespace
}  // namespace moxel::art::test
