// The program icon file as the build wrote it, parsed back independently of the writer: the
// 32 × 32, 16-colour image first and as it always was, then the same art at 16, 24, 48 and
// 64 pixels in 16 colours and at 256 pixels as a PNG, each showing the art drawn for its
// size, every art pixel a whole square of image pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "art_files.h"

namespace moxel::art::test {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;

struct Entry {
  int width;
  int height;
  int colours;
  std::uint32_t bits;
  std::uint32_t size;
  std::uint32_t offset;
};

std::vector<Entry> Directory(const Bytes& ico) {
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < Le16(ico, 4); ++i) {
    const std::size_t at = kHeaderSize + kEntrySize * i;
    // A width or height of 256 is stored as 0.
    entries.push_back({ico.at(at) == 0 ? 256 : ico[at], ico.at(at + 1) == 0 ? 256 : ico[at + 1], ico.at(at + 2),
                       Le16(ico, at + 6), Le32(ico, at + 8), Le32(ico, at + 12)});
  }
  return entries;
}

TEST(IconFile, ListsThe32PixelSixteenColourImageFirstThenEverySize) {
  const Bytes ico = ReadBinaryFile(ArtFile("Moxel.ico"));
  ASSERT_GE(ico.size(), kHeaderSize);
  EXPECT_EQ(Le16(ico, 0), 0u) << "reserved";
  EXPECT_EQ(Le16(ico, 2), 1u) << "resource type: icon";
  const std::vector<Entry> entries = Directory(ico);
  struct Want {
    int size;
    int colours;
    std::uint32_t bits;
  };
  // The system takes the first image where it knows no better (old shells, some dialogs):
  // the 32-pixel one the program has always shown.
  const Want want[] = {{32, 16, 4}, {16, 16, 4}, {24, 16, 4}, {48, 16, 4}, {64, 16, 4}, {256, 0, 32}};
  ASSERT_EQ(entries.size(), std::size(want));
  // The images follow the directory one after the other, the last one up to the file's end.
  std::uint32_t next = static_cast<std::uint32_t>(kHeaderSize + kEntrySize * entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    EXPECT_EQ(entries[i].width, want[i].size);
    EXPECT_EQ(entries[i].height, want[i].size);
    EXPECT_EQ(entries[i].colours, want[i].colours);
    EXPECT_EQ(entries[i].bits, want[i].bits);
    EXPECT_EQ(ico.at(kHeaderSize + kEntrySize * i + 3), 0) << "reserved";
    EXPECT_EQ(entries[i].offset, next);
    next = entries[i].offset + entries[i].size;
  }
  EXPECT_EQ(next, ico.size());
}

TEST(IconFile, PaletteImagesHaveConsistentHeadersAndTheStandardVgaPalette) {
  constexpr std::array<std::uint32_t, 16> kVga = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const Bytes ico = ReadBinaryFile(ArtFile("Moxel.ico"));
  for (const Entry& entry : Directory(ico)) {
    if (entry.bits != 4) continue;
    SCOPED_TRACE(std::to_string(entry.width) + " pixels");
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(entry.width) * 4 + 31) / 32 * 4;
    const std::uint32_t maskBytes = (static_cast<std::uint32_t>(entry.width) + 31) / 32 * 4;
    const std::uint32_t height = static_cast<std::uint32_t>(entry.height);
    // Header, palette, colour rows, mask rows.
    EXPECT_EQ(entry.size, 40u + 64u + (rowBytes + maskBytes) * height);
    const std::size_t at = entry.offset;
    EXPECT_EQ(Le32(ico, at + 0), 40u) << "BITMAPINFOHEADER size";
    EXPECT_EQ(Le32(ico, at + 4), static_cast<std::uint32_t>(entry.width));
    EXPECT_EQ(Le32(ico, at + 8), 2 * height) << "height counts colour bitmap and mask";
    EXPECT_EQ(Le16(ico, at + 12), 1u) << "planes";
    EXPECT_EQ(Le16(ico, at + 14), 4u) << "bits per pixel";
    EXPECT_EQ(Le32(ico, at + 16), 0u) << "compression: none";
    EXPECT_EQ(Le32(ico, at + 20), (rowBytes + maskBytes) * height) << "image size";
    EXPECT_EQ(Le32(ico, at + 32), 16u) << "palette entries used";
    for (std::size_t i = 0; i < kVga.size(); ++i) {
      // Each entry is blue, green, red, 0.
      EXPECT_EQ(Le32(ico, at + 40 + 4 * i), kVga[i]) << "palette entry " << i;
    }
  }
}

// Decodes each bottom-up 4-bit colour bitmap and its 1-bit AND mask the way the system does
// when it draws the icon, and compares every pixel with the art drawn for that size, each
// art pixel a whole square (24 px drawn, 48 px the 24 px art doubled): no uneven rows.
TEST(IconFile, PaletteImagesShowTheArtDrawnForTheirSizeInWholePixels) {
  const Bytes ico = ReadBinaryFile(ArtFile("Moxel.ico"));
  int checked = 0;
  for (const Entry& entry : Directory(ico)) {
    if (entry.bits != 4) continue;
    ++checked;
    const int size = entry.width;
    SCOPED_TRACE(std::to_string(size) + " pixels");
    const RgbaImage art = ExpectedIcon(size);
    const std::size_t rowBytes = (static_cast<std::size_t>(size) * 4 + 31) / 32 * 4;
    const std::size_t maskBytes = (static_cast<std::size_t>(size) + 31) / 32 * 4;
    const std::size_t palette = entry.offset + 40;
    const std::size_t colours = palette + 64;
    const std::size_t mask = colours + rowBytes * static_cast<std::size_t>(size);
    int transparent = 0;
    int mismatches = 0;
    for (int y = 0; y < size; ++y) {
      const auto fileRow = static_cast<std::size_t>(size - 1 - y);
      for (int x = 0; x < size; ++x) {
        const auto column = static_cast<std::size_t>(x);
        const std::uint8_t pair = ico.at(colours + fileRow * rowBytes + column / 2);
        const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
        const bool masked = (ico.at(mask + fileRow * maskBytes + column / 8) >> (7 - x % 8)) & 1;
        const Rgba want = art.At(x, y);
        if (want.a == 0) {
          ++transparent;
          // A transparent pixel must not change the screen under it.
          if (!masked || index != 0) ++mismatches;
        } else {
          const std::size_t colour = palette + 4 * static_cast<std::size_t>(index);
          if (masked || Rgba{ico[colour + 2], ico[colour + 1], ico[colour], 255} != want) ++mismatches;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(transparent, 0) << "the icon has a shaped outline";
  }
  EXPECT_EQ(checked, 5);
}

}  // namespace
}  // namespace moxel::art::test
