// Access to the artwork the build generated, for tests that read it back byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// The icon's pixel-art sources, as mkicon takes them: drawn at 16, 24 and 32 pixels.
inline std::vector<std::string> IconSources() {
  std::vector<std::string> paths;
  std::istringstream sources(MOXEL_TEST_ICON_SOURCES);
  for (std::string source; std::getline(sources, source, '|');) paths.push_back(source);
  return paths;
}

inline std::vector<PixelArt> DrawnIcons() {
  std::vector<PixelArt> drawn;
  const std::vector<std::string> sources = IconSources();
  const int sides[] = {16, 24, 32};
  for (std::size_t i = 0; i < sources.size() && i < std::size(sides); ++i)
    drawn.push_back(ParsePixelArt(ReadTextFile(sources[i]), sources[i], sides[i], sides[i]));
  return drawn;
}

// The 32-pixel art, the one the scalable icon paints.
inline RgbaImage ExpectedIcon() { return ToRgba(DrawnIcons().back()); }

// What the generated icon at `size` pixels must show: the largest drawn art whose side
// divides `size`, each of its pixels a whole square of size / side pixels, so every art row
// and column is equally wide. A size no drawn side divides is a failure: it could only be
// made by scaling by a fraction.
inline RgbaImage ExpectedIcon(int size) {
  const std::vector<PixelArt> drawn = DrawnIcons();
  const PixelArt* art = nullptr;
  for (const PixelArt& candidate : drawn)
    if (size % candidate.width == 0) art = &candidate;
  RgbaImage image(size, size);
  if (!art) {
    ADD_FAILURE() << "no drawn icon divides " << size << " pixels";
    return image;
  }
  const RgbaImage pixels = ToRgba(*art);
  const int factor = size / art->width;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.At(x, y) = pixels.At(x / factor, y / factor);
  return image;
}

}  // namespace moxel::art::test
