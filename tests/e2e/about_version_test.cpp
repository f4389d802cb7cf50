// The About box's version, read from the real Linux program's file: as built, with its
// version section removed, and with it replaced by another version, without rebuilding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ios>
#include <vector>

#include "forms/Unit1.h"
#include "harness/child_process.h"
#include "harness/temp_dir.h"
#include "moxel_facts.h"
#include "system/version_block.h"

namespace moxel::test {
namespace {

// Each test changes its own copy with objcopy, so the built program stays as it is for the others.
class AboutVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    copy_ = scratch_.Path() + "/moxel";
    std::filesystem::copy_file(MOXEL_PROGRAM, copy_);
  }
  // With a single file named, objcopy rewrites it in place, so the copy goes last and no output
  // file is given.
  int Objcopy(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), MOXEL_OBJCOPY);
    arguments.push_back(copy_);
    return harness::RunProgram(arguments);
  }
  static std::string Version(const std::string& file) { return GetVersionText(file, true, true, true, true); }

  harness::TempDir scratch_;
  std::string copy_;
};

TEST_F(AboutVersion, TheBuiltProgramHasTheFileVersionOfVersionTxt) {
  EXPECT_EQ(Version(MOXEL_PROGRAM), facts::kFileVersion);
}

// Without the section the answer is "N/A" even when no part of the version is asked for.
TEST_F(AboutVersion, WithTheSectionRemovedItIsNotAvailable) {
  ASSERT_EQ(Objcopy({"--remove-section", ".moxel_version"}), 0);
  EXPECT_EQ(Version(copy_), "N/A");
  EXPECT_EQ(GetVersionText(copy_, false, false, false, false), "N/A");
}

TEST_F(AboutVersion, AnotherBlockChangesItWithoutRebuilding) {
  sys::version::BlockSource source;
  // 65535 is the largest 16-bit value, so a part narrowed or read as signed would show.
  source.fileVersion = {3, 0, 0, 65535};
  source.productVersion = source.fileVersion;
  const auto block = sys::version::BuildBlock(source);
  const std::string blockFile = scratch_.Path() + "/block.bin";
  // The unnamed stream closes at the end of the statement, so the block is fully written before
  // objcopy reads it.
  std::ofstream(blockFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  ASSERT_EQ(Objcopy({"--update-section", ".moxel_version=" + blockFile}), 0);
  EXPECT_EQ(Version(copy_), "3.0.0.65535");
  // The four flags pick the parts in order: first and last of 3.0.0.65535 give "3.65535".
  EXPECT_EQ(GetVersionText(copy_, true, false, false, true), "3.65535");
}

// The section is still there but holds 200 equal bytes, so this reaches the parsing of the block,
// not the missing-section case.
TEST_F(AboutVersion, ACorruptBlockIsNotAvailableNeverACrash) {
  const std::string blockFile = scratch_.Path() + "/junk.bin";
  std::ofstream(blockFile, std::ios::binary) << std::string(200, '\x7f');
  ASSERT_EQ(Objcopy({"--update-section", ".moxel_version=" + blockFile}), 0);
  EXPECT_EQ(Version(copy_), "N/A");
}

}  // namespace
}  // namespace moxel::test
