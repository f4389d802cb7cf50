// Appending fixed-width integers to a byte buffer in the byte order a file format asks
// for: the Windows picture formats are little-endian, PNG is big-endian.
#pragma once

#include <cstdint>
#include <vector>

namespace moxel::art {

using Bytes = std::vector<std::uint8_t>;

inline void AppendLe16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void AppendLe32(Bytes& out, std::uint32_t value) {
  AppendLe16(out, value & 0xFFFFu);
  AppendLe16(out, value >> 16);
}

inline void AppendBe32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

}  // namespace moxel::art
