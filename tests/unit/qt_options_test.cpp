// The Linux program reads Qt's platform and display options before Qt does, to check that
// place first: it must read the same option Qt will act on, or a silent compositor the user
// named hangs the start.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/linux/qt_options.h"

namespace {

struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;  // after the program's own name
  std::optional<std::string> platform;
  std::optional<std::string> display;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class QtOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(QtOptions, ReadsWhatQtActsOn) {
  const OptionCase& c = GetParam();
  std::vector<std::string> line{"moxel"};
  line.insert(line.end(), c.arguments.begin(), c.arguments.end());
  std::vector<char*> argv;
  argv.reserve(line.size() + 1);
  for (std::string& argument : line) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(line.size());
  const auto read = [&](const char* name) -> std::optional<std::string> {
    const char* value = moxel::QtOption(argc, argv.data(), name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  EXPECT_EQ(read("platform"), c.platform);
  EXPECT_EQ(read("display"), c.display);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, QtOptions,
    ::testing::Values(
        OptionCase{"None", {"0:1:0", "--reboot"}, std::nullopt, std::nullopt},
        OptionCase{"SingleDash", {"-platform", "wayland", "-display", ":1"}, "wayland", ":1"},
        OptionCase{"DoubleDash", {"--platform", "wayland", "--display", ":1"}, "wayland", ":1"},
        // The time stays the first argument; Qt's options may come anywhere.
        OptionCase{"AmongTheProgramsOwn", {"0:1:0", "--platform", "offscreen", "--reboot"}, "offscreen", std::nullopt},
        OptionCase{"LastOneWins", {"-platform", "xcb", "--platform", "wayland"}, "wayland", std::nullopt},
        OptionCase{"NoValueAtTheEnd", {"0:1:0", "--platform"}, std::nullopt, std::nullopt},
        // Qt does not split "name=value", nor read three dashes or a word without one.
        OptionCase{"EqualsSignIsNoValue", {"--platform=wayland", "-display=:1"}, std::nullopt, std::nullopt},
        OptionCase{"ThreeDashes", {"---platform", "wayland"}, std::nullopt, std::nullopt},
        OptionCase{"NoDash", {"platform", "wayland"}, std::nullopt, std::nullopt},
        // A value is taken whatever it looks like, and so is never read as an option itself.
        OptionCase{"ValueLooksLikeAnOption", {"-platform", "--display", ":2"}, "--display", std::nullopt},
        OptionCase{"AnotherOptionsValue", {"--qwindowtitle", "-platform", "wayland"}, std::nullopt, std::nullopt},
        OptionCase{"EmptyValue", {"--platform", ""}, "", std::nullopt}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

}  // namespace
