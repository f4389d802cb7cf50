// Bytes embedded at build time by moxel_embed() (see this directory's CMakeLists.txt) are
// the file's bytes exactly, reachable through the generated header.
#include <gtest/gtest.h>

#include <vector>

#include "art_files.h"
#include "kEmptyFile.h"
#include "kPowerBmp.h"

namespace moxel::art::test {
namespace {

TEST(EmbeddedBytes, EqualTheFileTheyCameFrom) {
  // The picture has bytes of every kind: zeros, 0xFF and values above 0x7F.
  const Bytes file = ReadBinaryFile(ArtFile("power.bmp"));
  ASSERT_EQ(moxel::resources::kPowerBmp_size, file.size());
  const Bytes embedded(moxel::resources::kPowerBmp, moxel::resources::kPowerBmp + moxel::resources::kPowerBmp_size);
  EXPECT_EQ(embedded, file);
}

TEST(EmbeddedBytes, EmptyFileHasSizeZero) { EXPECT_EQ(moxel::resources::kEmptyFile_size, 0u); }

}  // namespace
}  // namespace moxel::art::test
