// Where the parts of a bitmap file lie in its bytes: the info header, the colour table and the
// pixel rows. Only uncompressed files of 1, 4, 8, 24 or 32 bits per pixel, at most 4096
// pixels each way, are read; anything else, and any part reaching past the bytes, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tk {

inline constexpr std::size_t kBitmapFileHeaderSize = 14;
// The part of the info header a drawing needs; a longer header is read only that far.
inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

// Offsets count from the first byte of the file; every part lies wholly inside it.
struct BitmapLayout {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // rows, positive whichever way they are stored
  bool TopDown = false;     // the file's height was negative: the top row comes first
  std::uint16_t BitCount = 0;
  std::size_t InfoHeaderAt = kBitmapFileHeaderSize;
  std::uint32_t ColorsUsed = 0;  // entries of the colour table; none above 8 bits per pixel
  std::size_t ColorTableAt = 0;
  std::size_t ColorTableSize = 0;
  std::size_t Stride = 0;  // bytes per row, a multiple of four
  std::size_t PixelsAt = 0;
  std::size_t PixelsSize = 0;  // Stride * Height
};

std::optional<BitmapLayout> ReadBitmapLayout(std::span<const std::uint8_t> file);

}  // namespace tk
