// Where a bitmap file's parts lie: the dialog's real picture, sizes and offsets at their
// limits, and header values whose sums wrap around in a 32-bit size_t. No 32-bit program
// runs here, so each wrapping case first shows, in 64-bit arithmetic, that its 32-bit sums
// would land inside the file and so pass a bound written as a sum.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "moxel_test_bed.h"
#include "toolkit/core/bitmap_layout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tk::BitmapLayout;
using tk::ReadBitmapLayout;

struct Fields {
  std::uint32_t pixelsAt = 54;
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::size_t size = 58;  // the whole file; the bytes after the headers are zero
};

void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes Make(const Fields& f) {
  Bytes bytes(f.size < 54 ? 54 : f.size, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, static_cast<std::uint32_t>(f.size));
  Put32(bytes, 10, f.pixelsAt);
  Put32(bytes, 14, f.headerSize);
  Put32(bytes, 18, static_cast<std::uint32_t>(f.width));
  Put32(bytes, 22, static_cast<std::uint32_t>(f.height));
  Put16(bytes, 26, 1);
  Put16(bytes, 28, f.bitCount);
  Put32(bytes, 30, f.compression);
  Put32(bytes, 46, f.colorsUsed);
  bytes.resize(f.size);
  return bytes;
}

// Checked with 64-bit sums, which cannot wrap for offsets and lengths read from 32 bits.
void ExpectInside(const BitmapLayout& layout, std::size_t size) {
  const std::uint64_t end = size;
  EXPECT_LE(std::uint64_t{layout.InfoHeaderAt} + tk::kBitmapInfoHeaderSize, end);
  EXPECT_LE(std::uint64_t{layout.ColorTableAt} + layout.ColorTableSize, end);
  EXPECT_LE(std::uint64_t{layout.PixelsAt} + layout.PixelsSize, end);
  EXPECT_EQ(std::uint64_t{layout.ColorTableSize}, std::uint64_t{layout.ColorsUsed} * 4);
  EXPECT_EQ(std::uint64_t{layout.PixelsSize}, std::uint64_t{layout.Stride} * static_cast<std::uint64_t>(layout.Height));
}

struct Parts {
  std::size_t tableAt, tableSize, pixelsAt, pixelsSize, stride;
};

struct Case {
  const char* what;
  Fields fields;
  std::optional<Parts> parts;  // none: refused
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class BitmapLimits : public ::testing::TestWithParam<Case> {};

TEST_P(BitmapLimits, FindsEveryPartInsideOrRefuses) {
  const Case& c = GetParam();
  const Bytes file = Make(c.fields);
  const std::optional<BitmapLayout> layout = ReadBitmapLayout(file);
  ASSERT_EQ(layout.has_value(), c.parts.has_value()) << c.what;
  if (!layout) return;
  ExpectInside(*layout, file.size());
  EXPECT_EQ(layout->ColorTableAt, c.parts->tableAt) << c.what;
  EXPECT_EQ(layout->ColorTableSize, c.parts->tableSize) << c.what;
  EXPECT_EQ(layout->PixelsAt, c.parts->pixelsAt) << c.what;
  EXPECT_EQ(layout->PixelsSize, c.parts->pixelsSize) << c.what;
  EXPECT_EQ(layout->Stride, c.parts->stride) << c.what;
}

// 1 × 1 pixel unless said otherwise.
INSTANTIATE_TEST_SUITE_P(
    Files, BitmapLimits,
    ::testing::Values(
        Case{"24 bits, the pixels end where the file does", {}, Parts{54, 0, 54, 4, 4}},
        Case{"24 bits, the row one byte short", {.size = 57}, std::nullopt},
        Case{"shorter than the two headers", {.size = 53}, std::nullopt},
        Case{"pixels said to start at the very end", {.pixelsAt = 58}, std::nullopt},
        Case{"pixels said to start past the end", {.pixelsAt = 59, .size = 58}, std::nullopt},
        Case{"pixels said to start 2^32 - 16 bytes in", {.pixelsAt = 0xFFFFFFF0u}, std::nullopt},
        Case{"an info header of 39 bytes", {.headerSize = 39}, std::nullopt},
        Case{"a 124-byte header moves the colour table",
             {.pixelsAt = 146, .headerSize = 124, .bitCount = 8, .colorsUsed = 2, .size = 150},
             Parts{138, 8, 146, 4, 4}},
        // The table can only end the file when the pixels lie before it.
        Case{"a colour table ending exactly at the end",
             {.headerSize = 44, .bitCount = 8, .colorsUsed = 2, .size = 66},
             Parts{58, 8, 54, 4, 4}},
        Case{"a colour table one byte past the end",
             {.headerSize = 44, .bitCount = 8, .colorsUsed = 2, .size = 65},
             std::nullopt},
        Case{"1 bit, no count: two colours, 33 pixels in two words",
             {.pixelsAt = 62, .width = 33, .bitCount = 1, .size = 70},
             Parts{54, 8, 62, 8, 8}},
        Case{"1 bit, 256 colours given",
             {.pixelsAt = 1078, .bitCount = 1, .colorsUsed = 256, .size = 1082},
             Parts{54, 1024, 1078, 4, 4}},
        Case{"4 bits, no count: sixteen colours",
             {.pixelsAt = 118, .width = 3, .bitCount = 4, .size = 122},
             Parts{54, 64, 118, 4, 4}},
        Case{"8 bits, no count: 256 colours",
             {.pixelsAt = 1078, .width = 5, .bitCount = 8, .size = 1086},
             Parts{54, 1024, 1078, 8, 8}},
        Case{"8 bits, 256 colours given",
             {.pixelsAt = 1078, .bitCount = 8, .colorsUsed = 256, .size = 1082},
             Parts{54, 1024, 1078, 4, 4}},
        Case{"8 bits, 257 colours given",
             {.pixelsAt = 1082, .bitCount = 8, .colorsUsed = 257, .size = 1086},
             std::nullopt},
        Case{"8 bits, the default table cut short", {.pixelsAt = 54, .bitCount = 8, .size = 54 + 1023}, std::nullopt},
        Case{"24 bits ignore a colour count",
             {.width = 3, .bitCount = 24, .colorsUsed = 7, .size = 66},
             Parts{54, 0, 54, 12, 12}},
        Case{"32 bits", {.width = 2, .bitCount = 32, .size = 62}, Parts{54, 0, 54, 8, 8}},
        Case{"16 bits", {.bitCount = 16}, std::nullopt}, Case{"0 bits", {.bitCount = 0}, std::nullopt},
        Case{"run-length compressed", {.bitCount = 8, .compression = 1, .size = 1082}, std::nullopt},
        Case{"rows stored top-down", {.height = -2, .size = 62}, Parts{54, 0, 54, 8, 4}},
        Case{"4096 pixels wide",
             {.pixelsAt = 62, .width = 4096, .bitCount = 1, .size = 62 + 512},
             Parts{54, 8, 62, 512, 512}},
        Case{"4097 pixels wide", {.width = 4097, .size = 54 + 12292}, std::nullopt},
        Case{"no width", {.width = 0}, std::nullopt}, Case{"no height", {.height = 0}, std::nullopt},
        Case{"4097 rows", {.height = 4097, .size = 54 + 4 * 4097}, std::nullopt},
        Case{"4097 rows top-down", {.height = -4097, .size = 54 + 4 * 4097}, std::nullopt},
        Case{"the most negative height", {.height = INT32_MIN}, std::nullopt}));

// Header values a bound written as "14 + headerSize + tableSize > size" or
// "pixelsAt + pixelsSize > size" lets through when those sums are taken modulo 2^32.
struct Wrap {
  const char* what;
  std::uint32_t headerSize;
  std::uint16_t bitCount;
  std::uint32_t pixelsAt;  // 0: right after the colour table
};

void PrintTo(const Wrap& w, std::ostream* out) { *out << w.what; }

class WrappingSums : public ::testing::TestWithParam<Wrap> {};

TEST_P(WrappingSums, AreRefused) {
  const Wrap& w = GetParam();
  const std::uint64_t tableSize = w.bitCount <= 8 ? (std::uint64_t{1} << w.bitCount) * 4 : 0;
  const std::uint64_t pixelsSize = 4;  // one pixel, one row
  Fields f{.headerSize = w.headerSize, .bitCount = w.bitCount};
  f.pixelsAt = w.pixelsAt != 0 ? w.pixelsAt : static_cast<std::uint32_t>(54 + tableSize);
  f.size = static_cast<std::size_t>(54 + tableSize + pixelsSize);
  const Bytes file = Make(f);

  // What a 32-bit size_t would compute: both ends inside the file, so the sum check passes...
  const std::uint64_t size = file.size();
  const std::uint64_t tableEnd = 14 + std::uint64_t{w.headerSize} + tableSize;
  const std::uint64_t pixelsEnd = std::uint64_t{f.pixelsAt} + pixelsSize;
  ASSERT_LE(tableEnd % (std::uint64_t{1} << 32), size) << w.what;
  ASSERT_LE(pixelsEnd % (std::uint64_t{1} << 32), size) << w.what;
  // ...while the true ends are not both inside it.
  ASSERT_TRUE(tableEnd > size || pixelsEnd > size) << w.what;

  EXPECT_FALSE(ReadBitmapLayout(file).has_value()) << w.what;
}

INSTANTIATE_TEST_SUITE_P(Headers, WrappingSums,
                         ::testing::Values(Wrap{"header length 0xFFFFFFFF, 8 bits", 0xFFFFFFFFu, 8, 0},
                                           Wrap{"header length 0xFFFFFFFF, no table", 0xFFFFFFFFu, 24, 0},
                                           Wrap{"header length 2^32 - 14: the table at 0", 0xFFFFFFF2u, 8, 0},
                                           Wrap{"header length 2^32 - 8, 1 bit: the table over the file header",
                                                0xFFFFFFF8u, 1, 0},
                                           // 14 + length still fits in 32 bits; adding the 1024-byte table wraps to 54.
                                           Wrap{"only the table's end wraps", 0xFFFFFC28u, 8, 0},
                                           Wrap{"pixels at 2^32 - 4", 40, 24, 0xFFFFFFFCu}));

// The picture the dialog's layout carries, as mkbitmap writes it: 32 × 32 at 24 bits,
// bottom-up, the pixels right after the 54 header bytes.
class DialogPictureLayout : public MoxelTestBed {};

TEST_F(DialogPictureLayout, IsFoundWholeAndNotOneByteShorter) {
  Start();
  const Bytes& file = Form2->Image1->Picture();
  const std::optional<BitmapLayout> layout = ReadBitmapLayout(file);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->Width, 32);
  EXPECT_EQ(layout->Height, 32);
  EXPECT_FALSE(layout->TopDown);
  EXPECT_EQ(layout->BitCount, 24);
  EXPECT_EQ(layout->InfoHeaderAt, 14u);
  EXPECT_EQ(layout->ColorsUsed, 0u);
  EXPECT_EQ(layout->ColorTableAt, 54u);
  EXPECT_EQ(layout->ColorTableSize, 0u);
  EXPECT_EQ(layout->Stride, 96u);
  EXPECT_EQ(layout->PixelsAt, 54u);
  EXPECT_EQ(layout->PixelsSize, file.size() - 54);
  ExpectInside(*layout, file.size());

  for (std::size_t cut = 0; cut < file.size(); ++cut)
    ASSERT_FALSE(ReadBitmapLayout(std::span(file.data(), cut)).has_value()) << "cut to " << cut << " bytes";
}

}  // namespace
