#include "bmp_file.h"

#include <cstddef>
#include <cstdint>

namespace moxel::art {

Bytes EncodeBmp24(const RgbaImage& image) {
  constexpr std::uint32_t kFileHeaderSize = 14;
  constexpr std::uint32_t kInfoHeaderSize = 40;
  constexpr std::uint32_t kPixelsPerMetreAt96Dpi = 3780;
  // Rows are padded to whole 32-bit words.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.Width()) * 3u + 3u) / 4u * 4u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.Height());
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;

  Bytes out;
  out.push_back('B');
  out.push_back('M');
  AppendLe32(out, offset + pixelBytes);
  AppendLe32(out, 0);  // two reserved words
  AppendLe32(out, offset);

  AppendLe32(out, kInfoHeaderSize);
  AppendLe32(out, static_cast<std::uint32_t>(image.Width()));
  // A positive height means the rows are stored bottom row first.
  AppendLe32(out, static_cast<std::uint32_t>(image.Height()));
  AppendLe16(out, 1);   // planes
  AppendLe16(out, 24);  // bits per pixel
  AppendLe32(out, 0);   // BI_RGB, uncompressed
  AppendLe32(out, pixelBytes);
  AppendLe32(out, kPixelsPerMetreAt96Dpi);
  AppendLe32(out, kPixelsPerMetreAt96Dpi);
  AppendLe32(out, 0);  // no palette
  AppendLe32(out, 0);

  for (int y = image.Height() - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < image.Width(); ++x) {
      const Rgba& p = image.At(x, y);
      out.insert(out.end(), {p.b, p.g, p.r});
    }
    out.resize(rowStart + rowBytes, 0);
  }
  return out;
}

}  // namespace moxel::art
