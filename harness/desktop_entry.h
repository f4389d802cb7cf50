// Reading a menu entry (.desktop file), as the tests compare it with what the program shows.
#pragma once

#include <string>

namespace moxel::harness {

// The value of `key` in the [Desktop Entry] group of a .desktop file; empty when it is not
// there.
std::string DesktopValue(const std::string& file, const std::string& key);

}  // namespace moxel::harness
