#include "ico_file.h"

#include <stdexcept>
#include <string>

#include "vga_palette.h"

namespace moxel::art {
namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 16 * 4;

// Bitmap rows are padded to whole 32-bit words.
constexpr std::uint32_t RowBytes(int width, int bitsPerPixel) {
  return (static_cast<std::uint32_t>(width * bitsPerPixel) + 31u) / 32u * 4u;
}

}  // namespace

Bytes EncodeIco4Bit(const PixelArt& art) {
  if (art.width < 1 || art.width > 256 || art.height < 1 || art.height > 256) {
    throw std::invalid_argument("an icon image is 1 to 256 pixels wide and high, not " + std::to_string(art.width) +
                                " x " + std::to_string(art.height));
  }
  const std::uint32_t colourRow = RowBytes(art.width, 4);
  const std::uint32_t maskRow = RowBytes(art.width, 1);
  const std::uint32_t rows = static_cast<std::uint32_t>(art.height);
  const std::uint32_t pixelBytes = (colourRow + maskRow) * rows;
  const std::uint32_t imageSize = kInfoHeaderSize + kPaletteSize + pixelBytes;

  Bytes out;
  // Icon directory: reserved, type 1 (icon), one image.
  AppendLe16(out, 0);
  AppendLe16(out, 1);
  AppendLe16(out, 1);
  // Directory entry.
  out.push_back(static_cast<std::uint8_t>(art.width & 0xFF));
  out.push_back(static_cast<std::uint8_t>(art.height & 0xFF));
  out.push_back(16);   // colours in the palette
  out.push_back(0);    // reserved
  AppendLe16(out, 1);  // colour planes
  AppendLe16(out, 4);  // bits per pixel
  AppendLe32(out, imageSize);
  AppendLe32(out, kDirectorySize + kEntrySize);

  // BITMAPINFOHEADER; the height counts the colour bitmap and the mask, hence twice.
  AppendLe32(out, kInfoHeaderSize);
  AppendLe32(out, static_cast<std::uint32_t>(art.width));
  AppendLe32(out, 2 * rows);
  AppendLe16(out, 1);  // planes
  AppendLe16(out, 4);  // bits per pixel
  AppendLe32(out, 0);  // BI_RGB, uncompressed
  AppendLe32(out, pixelBytes);
  AppendLe32(out, 0);   // horizontal resolution: unused for icons
  AppendLe32(out, 0);   // vertical resolution
  AppendLe32(out, 16);  // palette entries used
  AppendLe32(out, 0);   // all of them important

  for (const PaletteColour& entry : kVgaPalette) {
    out.insert(out.end(), {entry.colour.b, entry.colour.g, entry.colour.r, 0});
  }

  // Both bitmaps are stored bottom row first. Transparent pixels carry index 0 (black) in
  // the colour bitmap and a set mask bit, so screen AND mask XOR colour leaves the screen.
  for (int y = art.height - 1; y >= 0; --y) {
    Bytes row(colourRow, 0);
    for (int x = 0; x < art.width; ++x) {
      const int index = art.At(x, y);
      const auto nibble = static_cast<std::uint8_t>(index == PixelArt::kTransparent ? 0 : index);
      // The left pixel of each pair sits in the high nibble.
      row[static_cast<std::size_t>(x / 2)] |= (x % 2 == 0) ? nibble << 4 : nibble;
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = art.height - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    for (int x = 0; x < art.width; ++x) {
      if (art.At(x, y) == PixelArt::kTransparent) {
        // The leftmost pixel is the most significant bit.
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace moxel::art
