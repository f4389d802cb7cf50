#include "png_file.h"

#include "deflate.h"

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

void AppendChunk(Bytes& out, std::string_view type, const Bytes& data) {
  AppendBe32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the chunk type and its data, not the length.
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  AppendBe32(out, Crc32(typed));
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
    // Filter type None: runs of one colour and repeated rows compress well enough as they are.
    raw.push_back(0);
    for (int x = 0; x < image.Width(); ++x) {
      const Rgba& p = image.At(x, y);
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  AppendChunk(out, "IDAT", ZlibCompress(raw));
  AppendChunk(out, "IEND", {});
  return out;
}

}  // namespace moxel::art
