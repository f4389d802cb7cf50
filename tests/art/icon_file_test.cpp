// The program icon file as the build wrote it, parsed back independently of the writer:
// one 32 × 32 image in 16 colours whose pixels and transparency are the pixel-art source's.
#include <gtest/gtest.h>

#include <array>

#include "art_files.h"

namespace moxel::art::test {
namespace {

constexpr std::size_t kEntryOffset = 6;

TEST(IconFile, HoldsOne32x32SixteenColourImageWithConsistentSizes) {
  const Bytes ico = ReadBinaryFile(ArtFile("Moxel.ico"));
  ASSERT_GE(ico.size(), 22u + 40u);
  EXPECT_EQ(Le16(ico, 0), 0u) << "reserved";
  EXPECT_EQ(Le16(ico, 2), 1u) << "resource type: icon";
  EXPECT_EQ(Le16(ico, 4), 1u) << "number of images";

  EXPECT_EQ(ico[kEntryOffset + 0], 32) << "width";
  EXPECT_EQ(ico[kEntryOffset + 1], 32) << "height";
  EXPECT_EQ(ico[kEntryOffset + 2], 16) << "colour count";
  EXPECT_EQ(ico[kEntryOffset + 3], 0) << "reserved";
  EXPECT_EQ(Le16(ico, kEntryOffset + 6), 4u) << "bits per pixel";
  const std::uint32_t imageSize = Le32(ico, kEntryOffset + 8);
  const std::uint32_t imageOffset = Le32(ico, kEntryOffset + 12);
  EXPECT_EQ(imageOffset, 22u);
  EXPECT_EQ(imageOffset + imageSize, ico.size()) << "the image runs to the end of the file";

  // 40 header + 16 * 4 palette + 32 rows of 16 colour bytes + 32 rows of 4 mask bytes.
  EXPECT_EQ(imageSize, 40u + 64u + 512u + 128u);
  EXPECT_EQ(Le32(ico, imageOffset + 0), 40u) << "BITMAPINFOHEADER size";
  EXPECT_EQ(Le32(ico, imageOffset + 4), 32u) << "width";
  EXPECT_EQ(Le32(ico, imageOffset + 8), 64u) << "height counts colour bitmap and mask";
  EXPECT_EQ(Le16(ico, imageOffset + 12), 1u) << "planes";
  EXPECT_EQ(Le16(ico, imageOffset + 14), 4u) << "bits per pixel";
  EXPECT_EQ(Le32(ico, imageOffset + 16), 0u) << "compression: none";
}

TEST(IconFile, PaletteIsTheStandardVgaPalette) {
  constexpr std::array<std::uint32_t, 16> kVga = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const Bytes ico = ReadBinaryFile(ArtFile("Moxel.ico"));
  const std::size_t palette = 22 + 40;
  for (std::size_t i = 0; i < kVga.size(); ++i) {
    // Each entry is blue, green, red, 0.
    EXPECT_EQ(Le32(ico, palette + 4 * i), kVga[i]) << "palette entry " << i;
  }
}

// Decodes the bottom-up 4-bit colour bitmap and the 1-bit AND mask the way the system does
// when it draws the icon, and compares every pixel with the source.
TEST(IconFile, PixelsAndMaskShowTheSourceArt) {
  const Bytes ico = ReadBinaryFile(ArtFile("Moxel.ico"));
  const RgbaImage expected = ExpectedIcon();
  const std::size_t palette = 22 + 40;
  const std::size_t colours = palette + 64;
  const std::size_t mask = colours + std::size_t{32} * 16;
  int transparent = 0;
  for (int y = 0; y < 32; ++y) {
    const auto fileRow = static_cast<std::size_t>(31 - y);
    for (int x = 0; x < 32; ++x) {
      const auto column = static_cast<std::size_t>(x);
      const std::uint8_t pair = ico.at(colours + fileRow * 16 + column / 2);
      const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
      const bool masked = (ico.at(mask + fileRow * 4 + column / 8) >> (7 - x % 8)) & 1;
      const Rgba want = expected.At(x, y);
      SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
      if (want.a == 0) {
        ++transparent;
        EXPECT_TRUE(masked);
        EXPECT_EQ(index, 0) << "a transparent pixel must not change the screen under it";
      } else {
        EXPECT_FALSE(masked);
        const std::size_t entry = palette + 4 * static_cast<std::size_t>(index);
        EXPECT_EQ((Rgba{ico[entry + 2], ico[entry + 1], ico[entry], 255}), want);
      }
    }
  }
  EXPECT_GT(transparent, 0) << "the icon has a shaped outline";
}

}  // namespace
}  // namespace moxel::art::test
