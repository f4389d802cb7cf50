#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "toolkit/core/command_line_split.h"

namespace {

struct SplitCase {
  std::string line;
  std::vector<std::string> arguments;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '[' << c.line << ']'; }

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, FollowsTheQuotingRules) { EXPECT_EQ(tk::SplitCommandLine(GetParam().line), GetParam().arguments); }

INSTANTIATE_TEST_SUITE_P(
    Lines, Splitting,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"Moxel.exe", {}},
                      SplitCase{"Moxel.exe 1:30:00 --reboot", {"1:30:00", "--reboot"}},
                      SplitCase{"\"C:\\Program Files\\Moxel.exe\" 5", {"5"}},
                      SplitCase{"Moxel.exe \"1: 30:00\"", {"1: 30:00"}},  // blanks inside quotes belong
                      SplitCase{"Moxel.exe \"\" 0:1:0", {"0:1:0"}},       // an empty pair is no argument
                      SplitCase{"Moxel.exe \"\"\"\" 0:1:0", {"0:1:0"}},   // two pairs, skipped as blanks
                      SplitCase{"Moxel.exe 1\"2 3\"4", {"12 34"}},        // quotes in the middle group
                      SplitCase{"Moxel.exe ab\"\"cd", {"abcd"}},
                      SplitCase{"Moxel.exe \"--reboot", {"--reboot"}},  // an open quote runs to the end
                      SplitCase{"Moxel.exe 5 \"", {"5"}},               // a lone quote at the end: nothing
                      SplitCase{"Moxel.exe 5\"", {"5"}},
                      SplitCase{"Moxel.exe\t5\x01\x1f"
                                "6  \r\n7",
                                {"5", "6", "7"}},  // codes 1 to 32 separate
                      SplitCase{"Moxel.exe \xA0"
                                "5\xFF",
                                {"\xA0"
                                 "5\xFF"}},  // above 127 never separates
                      SplitCase{"Moxel.exe \"a\tb\"", {"a\tb"}},
                      SplitCase{std::string("Moxel.exe 5\0 6", 14), {"5"}}));  // the line ends at a NUL

TEST(Splitting, AHugeArgumentIsCutTo4096AndKeepsItsPlace) {
  const std::string line = "Moxel.exe \"" + std::string(70000, '9') + "\" --reboot";
  const auto arguments = moxel::NormalizeArguments(tk::SplitCommandLine(line));
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], std::string(moxel::kMaxArgumentLength, '9'));
  EXPECT_EQ(arguments[1], "--reboot");
}

}  // namespace
