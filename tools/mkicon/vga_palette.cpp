/*
 * Finds and lists palette names by scanning the table, so the index returned is the entry's
 * position. Names must match exactly, case included.
 */
#include "vga_palette.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace moxel::art {

std::optional<int> FindVgaColour(std::string_view name) {
  for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
    if (kVgaPalette[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

std::string VgaColourNames() {
  std::string names;
  for (const PaletteColour& entry : kVgaPalette) {
    if (!names.empty()) {
      names += ", ";
    }
    names += entry.name;
  }
  return names;
}

}  // namespace moxel::art
