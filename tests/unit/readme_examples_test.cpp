// The Windows packages' readmes (packaging/windows/README-*.txt, embedded by the build) show
// command lines: each time they give as an example starts the countdown, the time they say is
// refused does not, and the example command line starts the countdown with the method its
// option names. A readme whose example the program refuses fails here.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kReadmeInstalled.h"
#include "kReadmePortable.h"
#include "moxel_test_bed.h"

namespace {

struct Readme {
  const char* name;
  const unsigned char* text;
  std::size_t size;
};

void PrintTo(const Readme& readme, std::ostream* os) { *os << readme.name; }

std::string TextOf(const Readme& readme) { return {reinterpret_cast<const char*>(readme.text), readme.size}; }

// "read from the right: 45 is 45 seconds, 5:00 five minutes, ...": the first word of each
// part, up to the sentence's full stop.
std::vector<std::string> ExampleTimes(const std::string& text) {
  std::smatch sentence;
  if (!std::regex_search(text, sentence, std::regex(R"(read from the right:([^.]*)\.)"))) return {};
  std::vector<std::string> times;
  std::stringstream parts(sentence[1].str());
  for (std::string part; std::getline(parts, part, ',');) {
    std::smatch time;
    if (std::regex_search(part, time, std::regex(R"(^\s*([0-9:]+)\s)"))) times.push_back(time[1]);
  }
  return times;
}

// "Example:  "C:\...\Moxel.exe" 1:30:00 --poweroff": the arguments after the program.
std::vector<std::string> ExampleArguments(const std::string& text) {
  std::smatch line;
  if (!std::regex_search(text, line, std::regex(R"(Example:\s+("[^"]*"|\S+)([^\n]*))"))) return {};
  std::vector<std::string> arguments;
  std::stringstream words(line[2].str());
  for (std::string word; words >> word;) arguments.push_back(word);
  return arguments;
}

class ReadmeExamples : public MoxelTestBed, public ::testing::WithParamInterface<Readme> {};

TEST_P(ReadmeExamples, TimesStartTheCountdown) {
  const std::vector<std::string> times = ExampleTimes(TextOf(GetParam()));
  ASSERT_GE(times.size(), 3u) << "no examples after \"read from the right:\"";
  for (const std::string& time : times) {
    SCOPED_TRACE(time);
    Start({time});
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_TRUE(Boxes().empty());
    TearDown();
  }
}

TEST_P(ReadmeExamples, TheRefusedTimeIsRefused) {
  std::smatch refused;
  const std::string text = TextOf(GetParam());
  ASSERT_TRUE(std::regex_search(text, refused, std::regex(R"(so ([0-9:]+) is refused)")));
  Start({refused[1]});
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_P(ReadmeExamples, TheCommandLineStartsItsMethod) {
  const std::vector<std::string> arguments = ExampleArguments(TextOf(GetParam()));
  ASSERT_EQ(arguments.size(), 2u) << "the example is not \"program time --method\"";
  const std::vector<std::string> options = {"--logoff",  "--poweroff",  "--reboot",
                                            "--suspend", "--hibernate", "--monitoroff"};
  const auto option = std::find(options.begin(), options.end(), arguments[1]);
  ASSERT_NE(option, options.end()) << arguments[1];
  Start(arguments);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), option - options.begin());
}

INSTANTIATE_TEST_SUITE_P(
    Packages, ReadmeExamples,
    ::testing::Values(Readme{"Installed", moxel::resources::kReadmeInstalled, moxel::resources::kReadmeInstalled_size},
                      Readme{"Portable", moxel::resources::kReadmePortable, moxel::resources::kReadmePortable_size}),
    [](const ::testing::TestParamInfo<Readme>& info) { return std::string(info.param.name); });

}  // namespace
