#include "app/linux/qt_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace moxel {

namespace {

// Qt's options read before the platform's plugin starts that take the next argument as their
// value (the X11 plugin also reads "-title", "-icon" and "-geometry" so).
constexpr std::array<std::string_view, 12> kTakesValue{
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "geometry",           "title",         "icon",   "display",         "name"};

// The option's name without its one or two dashes; empty for an argument that is no option.
std::string_view OptionName(const char* argument) {
  if (argument == nullptr || argument[0] != '-') return {};
  std::string_view name = argument + 1;
  if (!name.empty() && name[0] == '-') name.remove_prefix(1);
  return name;
}

}  // namespace

int QtOptionValueIndex(int argc, char** argv, std::string_view name) {
  int found = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view option = OptionName(argv[i]);
    if (option.empty() || std::find(kTakesValue.begin(), kTakesValue.end(), option) == kTakesValue.end()) continue;
    ++i;
    if (option == name) found = i;
  }
  return found;
}

const char* QtOption(int argc, char** argv, std::string_view name) {
  const int index = QtOptionValueIndex(argc, argv, name);
  return index > 0 ? argv[index] : nullptr;
}

}  // namespace moxel
