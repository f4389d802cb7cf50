// Access to the artwork the build generated, for tests that read it back byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "byte_order.h"
#include "file_io.h"
#include "pixel_art.h"

namespace moxel::art::test {

inline std::filesystem::path ArtFile(const std::string& name) {
  return std::filesystem::path(MOXEL_TEST_ART_DIR) / name;
}

inline std::uint32_t Le16(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

inline std::uint32_t Le32(const Bytes& bytes, std::size_t offset) {
  return Le16(bytes, offset) | Le16(bytes, offset + 2) << 16;
}

// What every generated icon must show: the pixel-art source itself.
inline RgbaImage ExpectedIcon() {
  return ToRgba(ParsePixelArt(ReadTextFile(MOXEL_TEST_ICON_SOURCE), "mainicon.txt", 32, 32));
}

}  // namespace moxel::art::test
