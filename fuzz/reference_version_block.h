// The version block as its layout is documented, read here apart from the program's reader
// so that the fuzz targets can hold the two against each other. Little-endian throughout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace moxel::fuzz::version {

constexpr std::size_t kHeader = 6;
constexpr std::size_t kFixedOffset = 40;
constexpr std::size_t kFixedSize = 52;

inline unsigned Word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t Dword(const std::uint8_t* p) { return Word(p) | (static_cast<std::uint32_t>(Word(p + 2)) << 16); }

// Where the fixed part starts, or -1: the root node "VS_VERSION_INFO" with a 52-byte binary
// value, inside the block's length, opening with the signature.
inline long ReferenceFixedOffset(const std::uint8_t* block) {
  const unsigned length = Word(block);
  if (length < kFixedOffset + kFixedSize || Word(block + 2) != kFixedSize) return -1;
  const char key[] = "VS_VERSION_INFO";
  for (std::size_t i = 0; i < sizeof key; ++i)  // the terminating NUL included
    if (Word(block + kHeader + 2 * i) != static_cast<unsigned char>(key[i])) return -1;
  if (Dword(block + kFixedOffset) != 0xFEEF04BD) return -1;
  return static_cast<long>(kFixedOffset);
}

inline std::string ReferenceText(const std::uint8_t* fixed, unsigned selectors) {
  const std::uint32_t ms = Dword(fixed + 8);
  const std::uint32_t ls = Dword(fixed + 12);
  const std::array<unsigned, 4> parts = {ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF};
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!(selectors & (1u << i))) continue;
    if (!text.empty()) text += '.';
    text += std::to_string(parts[i]);
  }
  return text;
}

}  // namespace moxel::fuzz::version
