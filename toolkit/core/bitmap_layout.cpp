// A bitmap file is BITMAPFILEHEADER (14 bytes: "BM", file size, two reserved words, offset of
// the pixels), then BITMAPINFOHEADER (its own length first, at least 40 bytes), then the colour
// table (4 bytes an entry, for 8 bits per pixel or fewer), and the rows somewhere after.
//
// Every size and offset in the file is 32 bits wide and anybody's to set: the layout that
// carries the picture can be replaced. On a 32-bit build a sum such as 14 + header length
// wraps in size_t and slips past a bound; so all arithmetic here is 64-bit, every bound is
// checked as "offset <= size && length <= size - offset", and a sum is formed only after the
// check has shown it stays inside the file.
#include "toolkit/core/bitmap_layout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tk {

namespace {

using U64 = std::uint64_t;

constexpr std::int32_t kMaxSide = 4096;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kMaxColors = 256;
constexpr U64 kColorEntrySize = 4;

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool Inside(U64 at, U64 length, U64 size) { return at <= size && length <= size - at; }

}  // namespace

std::optional<BitmapLayout> ReadBitmapLayout(std::span<const std::uint8_t> file) {
  const U64 size = file.size();
  if (size < kBitmapFileHeaderSize + kBitmapInfoHeaderSize || file[0] != 'B' || file[1] != 'M') return std::nullopt;

  const std::size_t info = kBitmapFileHeaderSize;
  const U64 pixelsAt = Read32(file, 10);
  const U64 headerSize = Read32(file, info);
  const auto width = static_cast<std::int32_t>(Read32(file, info + 4));
  const auto height = static_cast<std::int32_t>(Read32(file, info + 8));
  const std::uint16_t bitCount = Read16(file, info + 14);
  const std::uint32_t compression = Read32(file, info + 16);
  std::uint32_t colorsUsed = Read32(file, info + 32);

  if (headerSize < kBitmapInfoHeaderSize) return std::nullopt;
  if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide) return std::nullopt;
  if (compression != kUncompressed) return std::nullopt;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return std::nullopt;
  // A table's length of 0 means as many entries as the bits can tell apart.
  if (bitCount <= 8 && colorsUsed == 0) colorsUsed = 1u << bitCount;
  if (bitCount > 8) colorsUsed = 0;
  if (colorsUsed > kMaxColors) return std::nullopt;

  // The sides are at most 4096 pixels, so these products are far below 2^32 too.
  const U64 rows = height < 0 ? static_cast<U64>(-static_cast<std::int64_t>(height)) : static_cast<U64>(height);
  const U64 stride = (static_cast<U64>(width) * bitCount + 31) / 32 * 4;
  const U64 pixelsSize = stride * rows;
  const U64 tableSize = U64{colorsUsed} * kColorEntrySize;

  // The colour table follows the info header, however long that says it is.
  if (!Inside(info, headerSize, size)) return std::nullopt;
  const U64 tableAt = info + headerSize;
  if (!Inside(tableAt, tableSize, size)) return std::nullopt;
  if (!Inside(pixelsAt, pixelsSize, size)) return std::nullopt;

  // Each offset and length is at most the file's size now, so each fits in size_t.
  BitmapLayout layout;
  layout.Width = width;
  layout.Height = static_cast<std::int32_t>(rows);
  layout.TopDown = height < 0;
  layout.BitCount = bitCount;
  layout.InfoHeaderAt = info;
  layout.ColorsUsed = colorsUsed;
  layout.ColorTableAt = static_cast<std::size_t>(tableAt);
  layout.ColorTableSize = static_cast<std::size_t>(tableSize);
  layout.Stride = static_cast<std::size_t>(stride);
  layout.PixelsAt = static_cast<std::size_t>(pixelsAt);
  layout.PixelsSize = static_cast<std::size_t>(pixelsSize);
  return layout;
}

}  // namespace tk
