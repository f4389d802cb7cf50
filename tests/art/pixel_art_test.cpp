// The reader of the icon's pixel-art source. A bad source must stop the build with a
// message that points at the file, line and (for a stray character) column.
#include "pixel_art.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon_sizes.h"
#include "vga_palette.h"

namespace moxel::art {
namespace {

constexpr const char* kLegend =
    "# a 4 x 3 test picture\n"
    "legend:\n"
    ". transparent\n"
    "k black\n"
    "y yellow\n"
    "\n";

TEST(PixelArt, ReadsLegendAndGridIncludingWindowsLineEnds) {
  const std::string text = std::string(kLegend) +
                           "grid:\r\n"
                           ".kk.\r\n"
                           "kyyk\r\n"
                           "y..y\r\n"
                           "\r\n";
  const PixelArt art = ParsePixelArt(text, "t.txt", 4, 3);
  ASSERT_EQ(art.width, 4);
  ASSERT_EQ(art.height, 3);
  const int black = *FindVgaColour("black");
  const int yellow = *FindVgaColour("yellow");
  const int clear = PixelArt::kTransparent;
  EXPECT_EQ(art.indices, (std::vector<int>{clear, black, black, clear,    //
                                           black, yellow, yellow, black,  //
                                           yellow, clear, clear, yellow}));

  const RgbaImage image = ToRgba(art);
  EXPECT_EQ(image.At(0, 0), kClear);
  EXPECT_EQ(image.At(1, 1), (Rgba{255, 255, 85, 255}));
  EXPECT_EQ(image.At(0, 1), (Rgba{0, 0, 0, 255}));
}

TEST(PixelArt, RejectsBadSourcesSayingWhere) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const std::string legend = kLegend;  // lines 1 to 6; "grid:" is line 7
  const Case cases[] = {
      {"short row", legend + "grid:\n.kk.\nkyy\ny..y\n", "t.txt:9: row 2 has 3 pixels, expected 4"},
      {"long row", legend + "grid:\n.kk.\nkyyk\ny..yy\n", "t.txt:10: row 3 has 5 pixels, expected 4"},
      {"too few rows", legend + "grid:\n.kk.\nkyyk\n", "t.txt:9: grid has 2 rows, expected 3"},
      {"too many rows", legend + "grid:\n.kk.\nkyyk\ny..y\n....\n", "t.txt:11: grid has more than 3 rows"},
      {"blank line inside the grid", legend + "grid:\n.kk.\n\nkyyk\n", "t.txt:9: row 2 has 0 pixels, expected 4"},
      {"unknown character", legend + "grid:\n.kk.\nkyZk\ny..y\n", "t.txt:9:3: 'Z' is not in the legend"},
      {"tab in the grid", legend + "grid:\n.kk.\nk\tyk\ny..y\n", "t.txt:9:2: byte 0x09 is not in the legend"},
      {"unknown colour", "legend:\nk black\np purple\ngrid:\n", "t.txt:3: unknown colour 'purple'"},
      {"character given twice", "legend:\nk black\nk white\ngrid:\n", "t.txt:3: 'k' is already in the legend (line 2)"},
      {"legend line without a name", "legend:\nkblack\ngrid:\n",
       "t.txt:2: a legend line is one character, a space and a colour name"},
      {"no legend heading", "k black\ngrid:\n", "t.txt:1: expected 'legend:'"},
      {"no grid", legend, "t.txt: no 'grid:' line"},
      {"empty file", "", "t.txt: no 'grid:' line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParsePixelArt(c.text, "t.txt", 4, 3);
      ADD_FAILURE() << "accepted";
    } catch (const PixelArtError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << "message: " << error.what();
    }
  }
}

// Every shipped size comes from a drawn one by a whole factor: the largest drawn side that
// divides it, each art pixel a square; a size only a fraction could reach is refused.
TEST(IconSizes, TakeTheLargestDrawnSideThatDividesTheSizeAndEnlargeByWholeSquares) {
  const auto square = [](int side, int index) {
    return PixelArt{side, side,
                    std::vector<int>(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), index)};
  };
  // Each drawn size in its own colour, so the choice shows in the pixels.
  const std::vector<PixelArt> drawn = {square(16, 1), square(24, 2), square(32, 3)};
  struct Case {
    int size;
    int colour;  // 0: refused
  };
  for (const Case& c : {Case{16, 1}, Case{24, 2}, Case{32, 3}, Case{48, 2}, Case{64, 3}, Case{96, 3}, Case{256, 3},
                        Case{80, 1}, Case{20, 0}, Case{40, 0}, Case{0, 0}, Case{-16, 0}}) {
    SCOPED_TRACE(std::to_string(c.size) + " px");
    if (c.colour == 0) {
      EXPECT_THROW(IconAt(drawn, c.size), std::invalid_argument);
      continue;
    }
    const PixelArt icon = IconAt(drawn, c.size);
    EXPECT_EQ(icon.width, c.size);
    EXPECT_EQ(icon.height, c.size);
    EXPECT_EQ(icon.indices,
              std::vector<int>(static_cast<std::size_t>(c.size) * static_cast<std::size_t>(c.size), c.colour));
  }
  // Enlarging doubles each pixel into a 2 x 2 square, in place.
  const PixelArt art{2, 2, {1, 2, 3, 4}};
  EXPECT_EQ(Enlarge(art, 4).indices, (std::vector<int>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  EXPECT_THROW(Enlarge(art, 5), std::invalid_argument);
  EXPECT_THROW(Enlarge(PixelArt{2, 3, std::vector<int>(6, 1)}, 4), std::invalid_argument);
}

}  // namespace
}  // namespace moxel::art
