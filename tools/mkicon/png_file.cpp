#include "png_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace moxel::art {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[n] = c;
  }
  return table;
}

constexpr auto kCrcTable = MakeCrcTable();

// The largest payload of one stored deflate block (its length field is 16 bits).
constexpr std::size_t kStoredBlockLimit = 65535;

void AppendChunk(Bytes& out, std::string_view type, const Bytes& data) {
  AppendBe32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the chunk type and its data, not the length.
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  AppendBe32(out, Crc32(typed));
}

Bytes StoredZlibStream(const Bytes& raw) {
  Bytes z;
  // CMF 0x78: deflate with a 32 KiB window; FLG 0x01 makes CMF * 256 + FLG divisible by 31.
  z.push_back(0x78);
  z.push_back(0x01);
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min(kStoredBlockLimit, raw.size() - offset);
    const bool last = offset + length == raw.size();
    z.push_back(last ? 0x01 : 0x00);  // BFINAL bit, BTYPE 00 (stored)
    AppendLe16(z, static_cast<std::uint32_t>(length));
    AppendLe16(z, static_cast<std::uint32_t>(~length & 0xFFFFu));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
             raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
    offset += length;
  } while (offset < raw.size());
  AppendBe32(z, Adler32(raw));
  return z;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    c = kCrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : bytes) {
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

Bytes EncodePng(const RgbaImage& image) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes out(std::begin(kSignature), std::end(kSignature));

  Bytes header;
  AppendBe32(header, static_cast<std::uint32_t>(image.Width()));
  AppendBe32(header, static_cast<std::uint32_t>(image.Height()));
  header.push_back(8);  // bits per channel
  header.push_back(6);  // colour type: RGB with alpha
  header.push_back(0);  // compression: deflate
  header.push_back(0);  // filter method 0
  header.push_back(0);  // no interlace
  AppendChunk(out, "IHDR", header);

  Bytes raw;
  raw.reserve(static_cast<std::size_t>(image.Height()) * (1 + 4 * static_cast<std::size_t>(image.Width())));
  for (int y = 0; y < image.Height(); ++y) {
    raw.push_back(0);  // filter type None: the data is not compressed anyway
    for (int x = 0; x < image.Width(); ++x) {
      const Rgba& p = image.At(x, y);
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  AppendChunk(out, "IDAT", StoredZlibStream(raw));
  AppendChunk(out, "IEND", {});
  return out;
}

}  // namespace moxel::art
