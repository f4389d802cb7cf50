// The version block the build generates from resources/version/version.txt, read back the
// way Windows lays version resources out, and the fixed-part query on damaged blocks.
#include "system/version_block.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ios>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/temp_dir.h"
#include "moxel_facts.h"
#include "system/table.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector and no error, so callers check the size or
// compare the contents.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a little-endian 16-bit value: the bytes 09 04 give 0x0409. A read past the end throws,
// which GoogleTest reports as a failed test, so the parser needs no error returns.
sys::WORD Word(const Bytes& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::out_of_range("read past the block");
  return static_cast<sys::WORD>(b[at] | (b[at + 1] << 8));
}

// One node of a version resource, parsed independently of the program's reader: header,
// UTF-16 key, padding to 32 bits, value, then children each on a 32-bit boundary, all inside
// the node's wLength.
struct Node {
  std::string key;
  sys::WORD type = 0;
  Bytes value;
  std::vector<Node> children;

  // Throws instead of returning null, so lookups can be chained. The reference points into this
  // node's children and is good only while the tree lives.
  const Node& Child(const std::string& name) const {
    for (const Node& child : children) {
      if (child.key == name) return child;
    }
    throw std::out_of_range("no child " + name + " under " + key);
  }
  // Keeps the low byte of each UTF-16 unit, which is enough for ASCII text, and stops at the first
  // zero unit so that the terminator is left out.
  std::string Text() const {
    std::string text;
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
      if (value[i] == 0 && value[i + 1] == 0) break;
      text += static_cast<char>(value[i]);
    }
    return text;
  }
};

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
std::size_t Align(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// Offsets count from the start of the whole block, not of the node, because the padding is
// measured from there. The limit is the end of the parent, so a child that reaches beyond it
// throws.
Node ParseNode(const Bytes& b, std::size_t start, std::size_t limit) {
  Node node;
  const std::size_t end = start + Word(b, start);
  // Three 16-bit fields make six bytes, the least a node can have. Requiring them also means that
  // the loop over the children moves forward at each step.
  if (end > limit || end < start + 6) throw std::out_of_range("node outside its parent");
  const sys::WORD valueLength = Word(b, start + 2);
  node.type = Word(b, start + 4);
  std::size_t at = start + 6;
  for (sys::WORD c; (c = Word(b, at)) != 0; at += 2) node.key += static_cast<char>(c);
  // The key loop stops on the terminator, so two bytes are added to pass it. For the root, 15
  // letters from byte 6 put the terminator at 36, and the value starts at Align(38), which is 40.
  at = Align(at + 2);
  // Text values count UTF-16 units, binary ones bytes.
  const std::size_t valueBytes = node.type == 1 ? valueLength * 2u : valueLength;
  if (at + valueBytes > end) throw std::out_of_range("value outside " + node.key);
  node.value.assign(b.begin() + at, b.begin() + at + valueBytes);
  at = Align(at + valueBytes);
  while (at < end) {
    node.children.push_back(ParseNode(b, at, end));
    // A node's length does not count the padding behind it, so the next child is looked for at the
    // rounded-up offset.
    at = Align(at + Word(b, at));
  }
  return node;
}

TEST(GeneratedVersionBlock, IsAStandardVersionResource) {
  const Bytes block = ReadFile(MOXEL_VERSION_BLOCK);
  ASSERT_FALSE(block.empty());
  // The root's length must equal the file's size, so no stray bytes may follow the block.
  ASSERT_EQ(Word(block, 0), block.size());
  const Node root = ParseNode(block, 0, block.size());
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  EXPECT_EQ(root.value.size(), sizeof(sys::VS_FIXEDFILEINFO));

  const Node& table = root.Child("StringFileInfo").Child("040904E4");
  std::map<std::string, std::string> strings;
  // Collected in a map so that the order of the entries does not matter. Looking up a missing key
  // yields an empty string, which fails the checks below.
  for (const Node& entry : table.children) strings[entry.key] = entry.Text();
  EXPECT_EQ(strings["FileDescription"], "Moxel shutdown timer");
  EXPECT_EQ(strings["OriginalFilename"], "Moxel.exe");
  EXPECT_EQ(strings["ProductName"], "Moxel");
  EXPECT_EQ(strings["FileVersion"], moxel::facts::kFileVersion);
  EXPECT_EQ(strings["ProductVersion"], moxel::facts::kProductVersion);
  for (const char* key : {"CompanyName", "InternalName", "LegalCopyright"}) {
    EXPECT_FALSE(strings[key].empty()) << key;
  }
  const Node& translation = root.Child("VarFileInfo").Child("Translation");
  EXPECT_EQ(translation.value, (Bytes{0x09, 0x04, 0xE4, 0x04}));  // US English, code page 1252
}

TEST(GeneratedVersionBlock, FixedPartHoldsTheVersion) {
  Bytes block = ReadFile(MOXEL_VERSION_BLOCK);
  void* found = nullptr;
  sys::UINT length = 0;
  ASSERT_TRUE(sys::Sys().VerQueryValueA(block.data(), "\\", &found, &length));
  ASSERT_EQ(length, sizeof(sys::VS_FIXEDFILEINFO));
  // The query hands back a pointer into block instead of a copy, so block has to outlive it. Each
  // 32-bit field packs two version numbers, the first in the upper half.
  const auto* fixed = static_cast<const sys::VS_FIXEDFILEINFO*>(found);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);  // 2.0
  EXPECT_EQ(fixed->dwFileVersionLS, 0x0002000Fu);  // 2.15
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x0002000Fu);
}

TEST(GeneratedVersionBlock, ResourceScriptCarriesTheSameVersion) {
  const Bytes bytes = ReadFile(MOXEL_VERSION_RC);
  const std::string rc(bytes.begin(), bytes.end());
  // The line ends are part of the search, so that 2,0,2,15 is not found inside a longer number
  // such as 2,0,2,150.
  for (const char* line : {"FILEVERSION 2,0,2,15\n", "PRODUCTVERSION 2,0,2,15\n", "BLOCK \"040904E4\"\n",
                           "VALUE \"FileDescription\", \"Moxel shutdown timer\"\n",
                           "VALUE \"OriginalFilename\", \"Moxel.exe\"\n", "VALUE \"Translation\", 0x409, 1252\n"}) {
    EXPECT_NE(rc.find(line), std::string::npos) << line;
  }
}

// A resource compiler turns the script fragment into the version resource the Windows
// program will carry; its bytes must be the very block the Linux program carries.
TEST(GeneratedVersionBlock, MatchesWhatAResourceCompilerMakesOfTheScript) {
  const std::string windres = MOXEL_WINDRES;
  if (windres.empty()) GTEST_SKIP() << "no resource compiler (x86_64-w64-mingw32-windres)";
  moxel::harness::TempDir directory;
  const std::string res = directory.Path() + "/version.res";
  std::string output;
  ASSERT_EQ(moxel::harness::RunProgram({windres, "-i", MOXEL_VERSION_RC, "-O", "res", "-o", res}, &output), 0)
      << output;
  // A .res file is a run of entries: data size, header size, header, data, padded to 32 bits.
  const Bytes file = ReadFile(res);
  std::vector<Bytes> resources;
  // At least eight bytes must be left to read both sizes. Each size is put together from two
  // 16-bit reads, low half first.
  for (std::size_t at = 0; at + 8 <= file.size();) {
    const std::size_t dataSize = Word(file, at) | (std::size_t{Word(file, at + 2)} << 16);
    const std::size_t headerSize = Word(file, at + 4) | (std::size_t{Word(file, at + 6)} << 16);
    ASSERT_LE(at + headerSize + dataSize, file.size());
    // A 32-bit .res file opens with an empty entry that only marks the format, so entries without
    // data are passed over.
    if (dataSize > 0) {
      resources.emplace_back(file.begin() + at + headerSize, file.begin() + at + headerSize + dataSize);
    }
    at = Align(at + headerSize + dataSize);
  }
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0], ReadFile(MOXEL_VERSION_BLOCK));
}

TEST(VersionBlockBuilder, RefusesWhatAVersionResourceCannotHold) {
  sys::version::BlockSource source;
  // The last letter is two bytes of UTF-8 outside ASCII, which the builder refuses rather than
  // garbles.
  source.strings = {{"Comment", "caf\xC3\xA9"}};
  EXPECT_THROW(sys::version::BuildBlock(source), std::invalid_argument);
  // 40000 characters take 80000 bytes in UTF-16, more than the 65535 that a node's 16-bit length
  // can state.
  source.strings = {{"Comment", std::string(40000, 'x')}};
  EXPECT_THROW(sys::version::BuildBlock(source), std::length_error);
}

struct DamageRow {
  const char* name;
  // Changes a sound block in place, so the one edit is all that can make the query fail.
  std::function<void(Bytes&)> damage;
};

// GoogleTest finds this by argument type and prints the row's name where it would otherwise dump
// the object's bytes.
void PrintTo(const DamageRow& row, std::ostream* out) { *out << row.name; }

class DamagedBlock : public ::testing::TestWithParam<DamageRow> {};

// The inverse of Word, but without a bounds check: the test first asserts that the block is longer
// than 92 bytes, which covers the offsets used here.
void SetWord(Bytes& b, std::size_t at, sys::WORD value) {
  b[at] = static_cast<std::uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST_P(DamagedBlock, HasNoFixedPart) {
  Bytes block = ReadFile(MOXEL_VERSION_BLOCK);
  ASSERT_GT(block.size(), 92u);
  GetParam().damage(block);
  void* found = nullptr;
  sys::UINT length = 0;
  EXPECT_FALSE(sys::Sys().VerQueryValueA(block.data(), "\\", &found, &length));
}

// The offsets follow the root's layout: total length at 0, value length at 2, key from 6, and the
// fixed part's 52 bytes from 40 to 92. Thus byte 34 is the key's last letter, byte 40 the first of
// the signature, and 56 is four bytes more than the fixed part has.
INSTANTIATE_TEST_SUITE_P(Blocks, DamagedBlock,
                         ::testing::Values(DamageRow{"WrongSignature", [](Bytes& b) { b[40] ^= 0x01; }},
                                           DamageRow{"WrongKey", [](Bytes& b) { SetWord(b, 6 + 2 * 14, 'X'); }},
                                           DamageRow{"NoFixedPart", [](Bytes& b) { SetWord(b, 2, 0); }},
                                           DamageRow{"FixedPartLongerThanAllowed", [](Bytes& b) { SetWord(b, 2, 56); }},
                                           // The fixed part ends at byte 92; a block claiming less cannot hold it.
                                           DamageRow{"LengthCutsTheFixedPart", [](Bytes& b) { SetWord(b, 0, 91); }}),
                         [](const auto& info) { return info.param.name; });

TEST(VersionBlockQuery, ServesOnlyTheRoot) {
  Bytes block = ReadFile(MOXEL_VERSION_BLOCK);
  void* found = nullptr;
  sys::UINT length = 0;
  // The last two paths name entries that the block does hold, yet they are refused like the
  // malformed ones.
  for (const char* subBlock : {"", "\\\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\ProductName"}) {
    EXPECT_FALSE(sys::Sys().VerQueryValueA(block.data(), subBlock, &found, &length)) << subBlock;
  }
}

}  // namespace
