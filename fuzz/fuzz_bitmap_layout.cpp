// A bitmap file's layout: the dialog's picture comes from a stored layout that anyone can
// replace, and the Windows program copies the colour table and the rows from wherever the
// file's headers say they are. So for any bytes the reader must refuse, or report parts that
// lie wholly inside them:
//   - every part (info header, colour table, rows) ends within the bytes, by 64-bit sums;
//   - the parts are where the headers put them: the table right after the info header, the
//     rows at the stored offset, a row's bytes enough for the width at the bit count, whole
//     words, the table's entries only for 8 bits per pixel or fewer;
//   - each part is copied out of a buffer of exactly the input's size, as the drawing does,
//     so a read past the bytes is an AddressSanitizer report;
//   - the answer depends on the file's length only through its parts: cut to the end of the
//     furthest part (never below the two headers) it reads the same, a byte shorter it is
//     refused, and bytes added after it change nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "toolkit/core/bitmap_layout.h"

namespace {

using tk::BitmapLayout;
using U64 = std::uint64_t;

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

bool Same(const BitmapLayout& a, const BitmapLayout& b) {
  return a.Width == b.Width && a.Height == b.Height && a.TopDown == b.TopDown && a.BitCount == b.BitCount &&
         a.InfoHeaderAt == b.InfoHeaderAt && a.ColorsUsed == b.ColorsUsed && a.ColorTableAt == b.ColorTableAt &&
         a.ColorTableSize == b.ColorTableSize && a.Stride == b.Stride && a.PixelsAt == b.PixelsAt &&
         a.PixelsSize == b.PixelsSize;
}

std::string Describe(const BitmapLayout& l, std::size_t size) {
  return "file of " + std::to_string(size) + " bytes: " + std::to_string(l.Width) + "x" + std::to_string(l.Height) +
         " at " + std::to_string(l.BitCount) + " bits, table " + std::to_string(l.ColorTableAt) + "+" +
         std::to_string(l.ColorTableSize) + ", rows " + std::to_string(l.PixelsAt) + "+" +
         std::to_string(l.PixelsSize) + " of " + std::to_string(l.Stride);
}

U64 End(std::size_t at, std::size_t length) { return U64{at} + U64{length}; }

// The end of the furthest part: no shorter file can hold them all.
U64 Needed(const BitmapLayout& l) {
  return std::max({U64{tk::kBitmapFileHeaderSize + tk::kBitmapInfoHeaderSize}, End(l.ColorTableAt, l.ColorTableSize),
                   End(l.PixelsAt, l.PixelsSize)});
}

void CheckParts(const BitmapLayout& l, const std::vector<std::uint8_t>& file) {
  const U64 size = file.size();
  const std::string what = Describe(l, file.size());
  FUZZ_CHECK(l.InfoHeaderAt == tk::kBitmapFileHeaderSize, what);
  FUZZ_CHECK(End(l.InfoHeaderAt, tk::kBitmapInfoHeaderSize) <= size, what);
  FUZZ_CHECK(End(l.ColorTableAt, l.ColorTableSize) <= size, what);
  FUZZ_CHECK(End(l.PixelsAt, l.PixelsSize) <= size, what);

  FUZZ_CHECK(l.Width >= 1 && l.Width <= 4096 && l.Height >= 1 && l.Height <= 4096, what);
  FUZZ_CHECK(l.BitCount == 1 || l.BitCount == 4 || l.BitCount == 8 || l.BitCount == 24 || l.BitCount == 32, what);
  FUZZ_CHECK(static_cast<std::int32_t>(Read32(file, 18)) == l.Width, what);
  const auto storedHeight = static_cast<std::int32_t>(Read32(file, 22));
  FUZZ_CHECK(storedHeight == (l.TopDown ? -l.Height : l.Height), what);
  FUZZ_CHECK(Read32(file, 30) == 0, "only uncompressed rows: " + what);
  FUZZ_CHECK(l.ColorTableAt == U64{tk::kBitmapFileHeaderSize} + Read32(file, 14), what);
  FUZZ_CHECK(l.PixelsAt == Read32(file, 10), what);
  FUZZ_CHECK(l.ColorsUsed <= 256 && (l.BitCount <= 8) == (l.ColorsUsed != 0), what);
  FUZZ_CHECK(U64{l.ColorTableSize} == U64{l.ColorsUsed} * 4, what);
  FUZZ_CHECK(l.Stride % 4 == 0 && U64{l.Stride} * 8 >= U64(l.Width) * l.BitCount &&
                 (U64{l.Stride} - 4) * 8 < U64(l.Width) * l.BitCount,
             what);
  FUZZ_CHECK(U64{l.PixelsSize} == U64{l.Stride} * U64(l.Height), what);

  // As the drawing reads them; `file` holds exactly the input, so a stray read shows.
  std::vector<std::uint8_t> copy(tk::kBitmapInfoHeaderSize + l.ColorTableSize + l.PixelsSize);
  std::memcpy(copy.data(), file.data() + l.InfoHeaderAt, tk::kBitmapInfoHeaderSize);
  if (l.ColorTableSize != 0)
    std::memcpy(copy.data() + tk::kBitmapInfoHeaderSize, file.data() + l.ColorTableAt, l.ColorTableSize);
  std::memcpy(copy.data() + tk::kBitmapInfoHeaderSize + l.ColorTableSize, file.data() + l.PixelsAt, l.PixelsSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const std::optional<BitmapLayout> layout = tk::ReadBitmapLayout(file);

  // Bytes after the end never matter, for a refusal as much as for a reading.
  std::vector<std::uint8_t> longer = file;
  longer.resize(size + 1 + (size & 0xFF), 0xA5);
  const std::optional<BitmapLayout> fromLonger = tk::ReadBitmapLayout(longer);
  if (!layout) {
    // A refused file may be refused for being short; then the longer one is read, and must
    // need every byte it has beyond the first `size`.
    if (fromLonger) FUZZ_CHECK(Needed(*fromLonger) > size, Describe(*fromLonger, longer.size()));
    return 0;
  }
  CheckParts(*layout, file);
  FUZZ_CHECK(fromLonger && Same(*layout, *fromLonger), "with bytes added: " + Describe(*layout, size));

  const U64 needed = Needed(*layout);
  FUZZ_CHECK(needed <= size, Describe(*layout, size));
  const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(needed));
  const std::optional<BitmapLayout> fromCut = tk::ReadBitmapLayout(cut);
  FUZZ_CHECK(fromCut && Same(*layout, *fromCut), "cut to " + std::to_string(needed) + ": " + Describe(*layout, size));
  const std::vector<std::uint8_t> short1(cut.begin(), cut.end() - 1);
  FUZZ_CHECK(!tk::ReadBitmapLayout(short1),
             "a byte short of " + std::to_string(needed) + ": " + Describe(*layout, size));
  return 0;
}
