// The two checksums of a PNG file against their published check values: a reader rejects
// the whole file when either is wrong.
#include <gtest/gtest.h>

#include <string>

#include "png_file.h"

namespace moxel::art {
namespace {

TEST(PngChecksums, MatchPublishedCheckValues) {
  const std::string digits = "123456789";
  const std::string word = "Wikipedia";
  auto bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  EXPECT_EQ(Crc32(bytes(digits)), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
  EXPECT_EQ(Adler32(bytes(word)), 0x11E60398u);
  EXPECT_EQ(Adler32({}), 1u);
}

}  // namespace
}  // namespace moxel::art
