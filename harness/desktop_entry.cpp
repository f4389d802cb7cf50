/*
 * Scans the file line by line for one key, stopping at its first match.
 */
#include "harness/desktop_entry.h"

#include <fstream>
#include <string>

namespace moxel::harness {

std::string DesktopValue(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    // Any other header, such as [Desktop Action New], turns matching off.
    if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
    // The "=" keeps Name from matching Name[de]=.
    if (inEntry && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

}  // namespace moxel::harness
