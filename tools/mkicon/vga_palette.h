// The standard 16-colour VGA palette, in its usual index order, with the names the pixel-art
// legend uses. The icon's 4-bit bitmap stores these indices.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "rgba_image.h"

namespace moxel::art {

struct PaletteColour {
  std::string_view name;
  Rgba colour;
};

inline constexpr std::array<PaletteColour, 16> kVgaPalette{{
    {"black", {0, 0, 0, 255}},
    {"blue", {0, 0, 170, 255}},
    {"green", {0, 170, 0, 255}},
    {"cyan", {0, 170, 170, 255}},
    {"red", {170, 0, 0, 255}},
    {"magenta", {170, 0, 170, 255}},
    {"brown", {170, 85, 0, 255}},
    {"light-grey", {170, 170, 170, 255}},
    {"dark-grey", {85, 85, 85, 255}},
    {"light-blue", {85, 85, 255, 255}},
    {"light-green", {85, 255, 85, 255}},
    {"light-cyan", {85, 255, 255, 255}},
    {"light-red", {255, 85, 85, 255}},
    {"light-magenta", {255, 85, 255, 255}},
    {"yellow", {255, 255, 85, 255}},
    {"white", {255, 255, 255, 255}},
}};

std::optional<int> FindVgaColour(std::string_view name);

// "black, blue, ..." for error messages that list what a legend may use.
std::string VgaColourNames();

}  // namespace moxel::art
