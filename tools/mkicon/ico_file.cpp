#include "ico_file.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "png_file.h"
#include "vga_palette.h"

namespace moxel::art {
namespace {

constexpr std::uint32_t kHeaderSize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Bitmap rows are padded to whole 32-bit words.
constexpr std::uint32_t RowBytes(int width, int bitsPerPixel) {
  return (static_cast<std::uint32_t>(width * bitsPerPixel) + 31u) / 32u * 4u;
}

void CheckSize(int width, int height) {
  if (width < 1 || width > 256 || height < 1 || height > 256) {
    throw std::invalid_argument("an icon image is 1 to 256 pixels wide and high, not " + std::to_string(width) + " x " +
                                std::to_string(height));
  }
}

}  // namespace

IconImage Icon4Bit(const PixelArt& art) {
  CheckSize(art.width, art.height);
  const std::uint32_t colourRow = RowBytes(art.width, 4);
  const std::uint32_t maskRow = RowBytes(art.width, 1);
  const std::uint32_t rows = static_cast<std::uint32_t>(art.height);
  const std::uint32_t pixelBytes = (colourRow + maskRow) * rows;

  Bytes out;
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
  return {art.width, art.height, 16, 4, std::move(out)};
}

IconImage IconPng(const RgbaImage& image) {
  CheckSize(image.Width(), image.Height());
  return {image.Width(), image.Height(), 0, 32, EncodePng(image)};
}

Bytes EncodeIco(const std::vector<IconImage>& images) {
  Bytes out;
  // Icon directory: reserved, type 1 (icon), the number of images.
  AppendLe16(out, 0);
  AppendLe16(out, 1);
  AppendLe16(out, static_cast<std::uint32_t>(images.size()));
  // One directory entry each, then the images in the same order.
  std::uint32_t offset = kHeaderSize + kEntrySize * static_cast<std::uint32_t>(images.size());
  for (const IconImage& image : images) {
    out.push_back(static_cast<std::uint8_t>(image.width & 0xFF));
    out.push_back(static_cast<std::uint8_t>(image.height & 0xFF));
    out.push_back(static_cast<std::uint8_t>(image.paletteColours));
    out.push_back(0);    // reserved
    AppendLe16(out, 1);  // colour planes
    AppendLe16(out, static_cast<std::uint32_t>(image.bitsPerPixel));
    AppendLe32(out, static_cast<std::uint32_t>(image.data.size()));
    AppendLe32(out, offset);
    offset += static_cast<std::uint32_t>(image.data.size());
  }
  for (const IconImage& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
  return out;
}

}  // namespace moxel::art
