// The About box and the version text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "moxel_test_bed.h"
#include "system/version_block.h"

namespace {

// File and product version get the same numbers, so the cases built on this do not depend on which
// of the two is read.
std::vector<std::uint8_t> Block(sys::version::Quad version) {
  sys::version::BlockSource source;
  source.fileVersion = version;
  source.productVersion = version;
  source.strings = {{"ProductName", "Moxel"}};
  return sys::version::BuildBlock(source);
}

struct SelectorCase {
  bool major, minor, release, build;
  const char* text;
};

class Selectors : public MoxelTestBed, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(Selectors, WriteOnlyTheSelectedParts) {
  os.script.versionBlock = Block({2, 0, 2, 15});
  const SelectorCase& c = GetParam();
  EXPECT_EQ(GetVersionText("Moxel.exe", c.major, c.minor, c.release, c.build), c.text);
}

INSTANTIATE_TEST_SUITE_P(Parts, Selectors,
                         ::testing::Values(SelectorCase{true, true, true, true, "2.0.2.15"},
                                           SelectorCase{true, false, false, true, "2.15"},
                                           SelectorCase{false, true, false, false, "0"},
                                           SelectorCase{false, false, true, true, "2.15"},
                                           SelectorCase{false, false, false, false, ""}));

class About : public MoxelTestBed {};

TEST_F(About, VersionTextReadsTheBlockOnceAndFallsBackToNotAvailable) {
  // 65535 is the largest value a 16-bit part holds; read as signed it would come out as -1.
  os.script.versionBlock = Block({0, 0, 0, 65535});
  EXPECT_EQ(GetVersionText("Moxel.exe", true, true, true, true), "0.0.0.65535");
  // Size, data and query each appear once, so four parts cost a single read of the block.
  const std::vector<std::string>& calls = os.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "GetFileVersionInfoSizeA(Moxel.exe)");
  EXPECT_EQ(calls[1], "GetFileVersionInfoA(Moxel.exe, 0, " + std::to_string(os.script.versionBlock.size()) + ")");
  EXPECT_EQ(calls[2], "VerQueryValueA(\\)");

  // An empty name has no block; with nothing selected the answer is still "N/A".
  EXPECT_EQ(GetVersionText("", true, true, true, true), "N/A");
  EXPECT_EQ(GetVersionText("", false, false, false, false), "N/A");
  // A block whose fixed part cannot be found.
  std::vector<std::uint8_t> broken = os.script.versionBlock;
  // Three 16-bit header fields take bytes 0 to 5, so byte 6 begins the key: 'V', 0x56, becomes
  // 0xA9. The block keeps its size.
  broken[6] ^= 0xFF;  // the key "VS_VERSION_INFO"
  os.script.versionBlock = broken;
  EXPECT_EQ(GetVersionText("Moxel.exe", true, true, true, true), "N/A");
}

TEST_F(About, AboutShowsTheProgramsVersionAndTheCredits) {
  os.script.versionBlock = Block({2, 0, 2, 15});
  Start();
  bed.Click(*Form1->SpeedButton1);
  ASSERT_EQ(bed.MessageBoxes().size(), 1u);
  const tk::RecordedMessageBox& box = bed.MessageBoxes()[0];
  EXPECT_EQ(box.caption, "Moxel");
  EXPECT_EQ(box.flags, sys::kMbOk);
  // rfind from position 0 can match only at the start, which makes this a prefix test that leaves
  // the credits' wording free.
  EXPECT_EQ(box.text.rfind("Moxel v2.0.2.15\n\n", 0), 0u) << box.text;
  EXPECT_EQ(box.text.find('\r'), std::string::npos);
  EXPECT_NE(box.text.back(), '\n');
  EXPECT_EQ(box.text.find("\n\n\n"), std::string::npos);
  // The file asked is the running program's own.
  EXPECT_NE(std::find(os.Calls().begin(), os.Calls().end(), "GetFileVersionInfoSizeA(C:\\Moxel\\Moxel.exe)"),
            os.Calls().end());

  // The block disappears between two clicks, so the second box shows that the version is read
  // again for each click and not kept from the first.
  os.script.versionBlock.clear();
  bed.Click(*Form1->SpeedButton1);
  // The bed keeps the first box in its record, so the new one is at index 1.
  EXPECT_EQ(bed.MessageBoxes()[1].text.rfind("Moxel vN/A\n\n", 0), 0u);
}

}  // namespace
