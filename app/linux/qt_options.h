// Qt's own command-line options that decide where the window goes, read here before Qt reads
// them, so start-up can check that place first. Qt takes its options with one dash or two
// ("-platform wayland", "--platform wayland"), the value always as the next argument (not
// "-platform=wayland"), anywhere on the line, the last one winning; an option that takes a
// value takes the next argument whatever it is, so "-title -platform" names no platform.
#pragma once

#include <string_view>

namespace moxel {

// The index in argv of the value of Qt's option `name` ("platform", "display"), as Qt reads
// it; 0 when the option is absent or has no value after it.
int QtOptionValueIndex(int argc, char** argv, std::string_view name);

// That value, or nullptr.
const char* QtOption(int argc, char** argv, std::string_view name);

}  // namespace moxel
