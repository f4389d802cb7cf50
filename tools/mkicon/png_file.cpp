#include "png_file.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace moxel::art {
namespace {

std::uint32_t Crc32(const Bytes& bytes) {
  return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// The best compression zlib has: pixel art (runs of one colour, rows repeated by scaling)
// shrinks to a few per cent, which keeps the 256-pixel image in Moxel.exe small.
Bytes ZlibCompress(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress the picture");
  out.resize(size);
  return out;
}

void AppendChunk(Bytes& out, std::string_view type, const Bytes& data) {
  AppendBe32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the chunk type and its data, not the length.
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  AppendBe32(out, Crc32(typed));
}

}  // namespace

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
