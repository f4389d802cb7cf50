// The generators as build steps: on bad input they exit non-zero with a message on the
// error stream that says what is wrong and where, so the build stops there, and they
// leave no half-written output behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "art_files.h"
#include "file_io.h"

namespace moxel::art {
namespace {

struct Outcome {
  int status;
  std::string output;
};

// Runs a command line through the shell, capturing both output streams.
Outcome RunTool(const std::string& command) {
  Outcome outcome{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return outcome;
  }
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    outcome.output += buffer;
  }
  const int raw = pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

class ToolFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("moxel_art_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_F(ToolFailures, MkiconStopsOnABadGridAndWritesNothing) {
  const std::filesystem::path source = dir_ / "mainicon.txt";
  std::string text = "legend:\n. transparent\nk black\ngrid:\n";
  for (int row = 0; row < 31; ++row) {
    text += std::string(32, row == 3 ? 'k' : '.') + "\n";
  }
  WriteTextFile(source, text);
  const std::filesystem::path out = dir_ / "out";

  // The 16 and 24 px drawings as the build has them, the 32 px one short of a row.
  const std::vector<std::string> sources = test::IconSources();
  ASSERT_EQ(sources.size(), 3u);
  const Outcome outcome = RunTool(Quoted(MOXEL_TEST_MKICON) + " " + Quoted(sources[0]) + " " + Quoted(sources[1]) +
                                  " " + Quoted(source) + " " + Quoted(out));
  EXPECT_NE(outcome.status, 0);
  EXPECT_NE(outcome.output.find("mkicon: error: " + source.string() + ":35: grid has 31 rows, expected 32"),
            std::string::npos)
      << outcome.output;
  EXPECT_FALSE(std::filesystem::exists(out / "Moxel.ico"));
  EXPECT_FALSE(std::filesystem::exists(out / "moxel-32.png"));
}

TEST_F(ToolFailures, EmbedRejectsBadArguments) {
  const std::filesystem::path input = dir_ / "data.bin";
  WriteTextFile(input, "data");
  const std::filesystem::path output = dir_ / "data.cpp";
  struct Case {
    std::string arguments;
    const char* message;
  };
  const Case cases[] = {
      {Quoted(input) + " " + Quoted(output) + " 9lives", "embed: error: '9lives' is not a C++ identifier"},
      {Quoted(input) + " " + Quoted(output) + " kData-1", "'kData-1' is not a C++ identifier"},
      {Quoted(dir_ / "missing.bin") + " " + Quoted(output) + " kData", "cannot open"},
      {Quoted(input) + " " + Quoted(output), "usage: embed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = RunTool(Quoted(MOXEL_TEST_EMBED) + " " + c.arguments);
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

}  // namespace
}  // namespace moxel::art
