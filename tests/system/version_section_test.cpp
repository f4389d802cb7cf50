// The version calls of the Linux program on real ELF files: the test program built with the
// version section, copies of it edited with objcopy, and files damaged on purpose. Each must
// either give the version or fail cleanly.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <ios>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/temp_dir.h"
#include "system/linux/standins.h"
#include "system/table.h"
#include "system/version_block.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Quad = sys::version::Quad;

// A file that cannot be opened reads as empty, with no error raised here.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is closed on return, so the bytes are written out
// before objcopy or the version calls open the file.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The program's way to its version: size, block, fixed part.
std::optional<Quad> FileVersion(const std::string& path) {
  // Starts at a value other than zero to show that the size call clears it, also for the files
  // that have no version.
  sys::DWORD handle = 99;
  const sys::DWORD size = sys::Sys().GetFileVersionInfoSizeA(path.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  // Any of the three calls may refuse the file, and each refusal ends in the same empty result. A
  // test that cares which call failed, or why, makes that call itself.
  if (size == 0) return std::nullopt;
  Bytes block(size);
  if (!sys::Sys().GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return std::nullopt;
  void* found = nullptr;
  sys::UINT length = 0;
  if (!sys::Sys().VerQueryValueA(block.data(), "\\", &found, &length)) return std::nullopt;
  const auto* fixed = static_cast<const sys::VS_FIXEDFILEINFO*>(found);
  // The shift takes the upper number and the cast to 16 bits keeps the lower one: 0x0002000F
  // becomes 2 and 15. The result is a copy, so it outlives the local block that found points into.
  return Quad{static_cast<sys::WORD>(fixed->dwFileVersionMS >> 16), static_cast<sys::WORD>(fixed->dwFileVersionMS),
              static_cast<sys::WORD>(fixed->dwFileVersionLS >> 16), static_cast<sys::WORD>(fixed->dwFileVersionLS)};
}

// The version the probe program is built with, which files that stay readable after damage must
// still give.
constexpr Quad kBuilt = {2, 0, 2, 15};

// Makes a small sound block with one string. The file and product versions are the same, while
// FileVersion reads only the file version.
Bytes BlockOf(Quad version) {
  sys::version::BlockSource source;
  source.fileVersion = version;
  source.productVersion = version;
  source.strings = {{"ProductName", "Moxel"}};
  return sys::version::BuildBlock(source);
}

// GoogleTest makes a new fixture object for each test, so each has its own temporary directory and
// edits cannot leak from one test into another.
class VersionSection : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return directory_.Path() + "/" + name; }

  // A copy of the probe program, which the build gave the version section.
  std::string CopyOfProbe(const std::string& name = "probe") {
    // Tests edit this copy because the probe itself is shared by all of them.
    std::string path = Path(name);
    WriteFile(path, ReadFile(MOXEL_VERSION_PROBE));
    return path;
  }

  // Returns the path, so that a call can stand directly inside an objcopy argument or a table of
  // cases.
  std::string Data(const std::string& name, const Bytes& bytes) {
    std::string path = Path(name);
    WriteFile(path, bytes);
    return path;
  }

  // Taken by value because the tool's own path is put in front. ASSERT_EQ needs a function that
  // returns void, and on failure it leaves only this helper: the test goes on to its next line.
  void Objcopy(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), MOXEL_OBJCOPY);
    std::string output;
    ASSERT_EQ(moxel::harness::RunProgram(arguments, &output), 0) << output;
  }

  // Updating works only on a section that already exists, so a file that has lost it needs
  // --add-section instead. With no output name given, objcopy rewrites the file in place.
  void Replace(const std::string& file, const Bytes& block) {
    Objcopy({"--update-section", ".moxel_version=" + Data("replacement", block), file});
  }

 private:
  moxel::harness::TempDir directory_;
};

TEST_F(VersionSection, TheBuiltProgramCarriesTheVersion) { EXPECT_EQ(FileVersion(MOXEL_VERSION_PROBE), kBuilt); }

TEST_F(VersionSection, FollowsTheSectionThroughRemovalReplacementAndAddition) {
  const std::string probe = CopyOfProbe();
  Objcopy({"--remove-section", ".moxel_version", probe});
  EXPECT_EQ(FileVersion(probe), std::nullopt);
  EXPECT_EQ(sys::Sys().GetLastError(), sys::standin::kErrorResourceDataNotFound);

  Objcopy({"--add-section", ".moxel_version=" + Data("block", BlockOf({3, 1, 4, 65535})), "--set-section-flags",
           ".moxel_version=noload,readonly", probe});
  EXPECT_EQ(FileVersion(probe), (Quad{3, 1, 4, 65535}));

  Replace(probe, BlockOf({0, 0, 0, 0}));
  EXPECT_EQ(FileVersion(probe), (Quad{0, 0, 0, 0}));
}

TEST_F(VersionSection, ReadsThirtyTwoBitFiles) {
  const std::string object = Path("object32.o");
  // Wrapping raw bytes as an i386 object gives a 32-bit ELF file without a 32-bit compiler. The
  // payload's contents do not matter, since only the section added next is read.
  Objcopy({"-I", "binary", "-O", "elf32-i386", "-B", "i386", Data("payload", Bytes(64, 0x90)), object});
  Objcopy({"--add-section", ".moxel_version=" + Data("block", BlockOf({1, 2, 3, 4})), "--set-section-flags",
           ".moxel_version=noload,readonly", object});
  EXPECT_EQ(FileVersion(object), (Quad{1, 2, 3, 4}));
}

TEST_F(VersionSection, BlockReadNeedsRoomForTheWholeBlock) {
  const std::string probe = CopyOfProbe();
  const sys::DWORD size = sys::Sys().GetFileVersionInfoSizeA(probe.c_str(), nullptr);
  ASSERT_GT(size, 92u);
  // Sixteen bytes more than the block needs, filled with a marker that shows how far the call
  // writes.
  Bytes buffer(size + 16, 0xAB);
  // One byte too few is refused outright instead of giving a cut block.
  EXPECT_FALSE(sys::Sys().GetFileVersionInfoA(probe.c_str(), 0, size - 1, buffer.data()));
  EXPECT_EQ(sys::Sys().GetLastError(), sys::standin::kErrorInsufficientBuffer);
  EXPECT_TRUE(sys::Sys().GetFileVersionInfoA(probe.c_str(), 0, size + 16, buffer.data()));
  EXPECT_EQ(buffer[size], 0xAB) << "only the block is written";
  // The size is right here, so the missing buffer alone makes the call fail.
  EXPECT_FALSE(sys::Sys().GetFileVersionInfoA(probe.c_str(), 0, size, nullptr));
}

TEST_F(VersionSection, SectionAtTheSizeLimitIsRead) {
  const std::string probe = CopyOfProbe();
  Bytes block = BlockOf({9, 8, 7, 6});
  // The zeros lie behind the block's own stated length, so this also shows that a section may be
  // longer than its block. The size call then reports the section's size, not the block's.
  block.resize(sys::version::kMaxBlockSize, 0);
  Replace(probe, block);
  EXPECT_EQ(sys::Sys().GetFileVersionInfoSizeA(probe.c_str(), nullptr), sys::version::kMaxBlockSize);
  EXPECT_EQ(FileVersion(probe), (Quad{9, 8, 7, 6}));
}

// Sections whose contents a reader must not trust.
struct SectionRow {
  const char* name;
  // Receives a sound block and returns the bytes to store in the section, either changed or wholly
  // new.
  std::function<Bytes(Bytes)> contents;
};

void PrintTo(const SectionRow& row, std::ostream* out) { *out << row.name; }

// Takes the file helpers from the fixture and adds the parameter interface, as a fixture that is
// already a Test must do.
class UntrustedSection : public VersionSection, public ::testing::WithParamInterface<SectionRow> {};

TEST_P(UntrustedSection, HasNoVersion) {
  const std::string probe = CopyOfProbe();
  Replace(probe, GetParam().contents(BlockOf(kBuilt)));
  // The refusal must come from the first call already, before a caller sets aside any memory for
  // the block.
  EXPECT_EQ(sys::Sys().GetFileVersionInfoSizeA(probe.c_str(), nullptr), 0u);
  EXPECT_EQ(FileVersion(probe), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Sections, UntrustedSection,
                         ::testing::Values(SectionRow{"TruncatedBlock",
                                                      [](Bytes b) { return Bytes(b.begin(), b.begin() + 60); }},
                                           SectionRow{"LengthPastTheData",
                                                      [](Bytes b) {
                                                        // The block's first two bytes hold its length, low
                                                        // byte first. Claiming four bytes more than the
                                                        // section has would send a trusting reader past the
                                                        // end.
                                                        const std::size_t claimed = b.size() + 4;
                                                        b[0] = static_cast<std::uint8_t>(claimed & 0xFF);
                                                        b[1] = static_cast<std::uint8_t>(claimed >> 8);
                                                        return b;
                                                      }},
                                           SectionRow{"ShorterThanAHeader",
                                                      [](const Bytes&) {
                                                        // Four bytes cannot hold the three 16-bit fields
                                                        // that open a node, although the first field claims
                                                        // six.
                                                        return Bytes{0x06, 0x00, 0x34, 0x00};
                                                      }},
                                           SectionRow{"Oversized",
                                                      [](Bytes b) {
                                                        // One byte over the limit. The same padding up to
                                                        // exactly the limit is accepted in
                                                        // SectionAtTheSizeLimitIsRead.
                                                        b.resize(sys::version::kMaxBlockSize + 1, 0);
                                                        return b;
                                                      }}),
                         [](const auto& info) { return info.param.name; });

// ELF files damaged on purpose, by patching the copy's headers. Offsets come from the
// system's <elf.h> layout of the 64-bit file the test program is.
struct Elf {
  // The accessors below check no bounds. They are meant for the intact probe, so a damage function
  // has to look up what it needs before it spoils the headers.
  Bytes bytes;

  // Copied out with memcpy, because a byte vector promises no alignment for the structure and
  // casting the pointer would break the aliasing rules.
  Elf64_Ehdr Header() const {
    Elf64_Ehdr h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
  }
  void SetHeader(const Elf64_Ehdr& h) { std::memcpy(bytes.data(), &h, sizeof h); }
  std::size_t SectionAt(std::size_t index) const { return Header().e_shoff + index * sizeof(Elf64_Shdr); }
  Elf64_Shdr Section(std::size_t index) const {
    Elf64_Shdr s;
    std::memcpy(&s, bytes.data() + SectionAt(index), sizeof s);
    return s;
  }
  void SetSection(std::size_t index, const Elf64_Shdr& s) {
    std::memcpy(bytes.data() + SectionAt(index), &s, sizeof s);
  }
  // A section's sh_name is an offset into the name table, which is itself a section, given by
  // e_shstrndx. Returning 0 can mean not found because ELF reserves section 0 as an empty entry.
  std::size_t IndexOf(const char* name) const {
    const Elf64_Shdr names = Section(Header().e_shstrndx);
    for (std::size_t i = 0; i < Header().e_shnum; ++i) {
      if (std::strcmp(reinterpret_cast<const char*>(bytes.data() + names.sh_offset + Section(i).sh_name), name) == 0) {
        return i;
      }
    }
    return 0;
  }
  std::size_t Version() const { return IndexOf(".moxel_version"); }

  template <typename Change>
  void PatchHeader(Change change) {
    // Read, change and write back as a whole, so a change names only the fields it touches and the
    // rest of the header stays as it was.
    Elf64_Ehdr h = Header();
    change(h);
    SetHeader(h);
  }
  template <typename Change>
  void PatchSection(std::size_t index, Change change) {
    Elf64_Shdr s = Section(index);
    change(s);
    SetSection(index, s);
  }
};

struct FileRow {
  const char* name;
  std::function<void(Elf&)> damage;
  // True for rows that only store the same facts in another form ELF allows, which a reader must
  // still follow to the version.
  bool stillReadable;
};

void PrintTo(const FileRow& row, std::ostream* out) { *out << row.name; }

class DamagedFile : public VersionSection, public ::testing::WithParamInterface<FileRow> {};

TEST_P(DamagedFile, GivesTheVersionOnlyWhenStillSound) {
  Elf elf{ReadFile(MOXEL_VERSION_PROBE)};
  // Index 0 would mean that the probe lacks the section. The rows would then patch the wrong entry
  // and the file would fail for another reason than the one named.
  ASSERT_NE(elf.Version(), 0u);
  GetParam().damage(elf);
  // Written only after the damage is done in memory, so the bytes reach the version calls exactly
  // as patched.
  const std::string path = Data("damaged", elf.bytes);
  if (GetParam().stillReadable) {
    EXPECT_EQ(FileVersion(path), kBuilt);
  } else {
    EXPECT_EQ(FileVersion(path), std::nullopt);
  }
}

// Most rows break one bound each. Forty bytes end inside the 64-byte header, and a table 8 bytes
// before the end has no room for one entry. An offset 16 below the 64-bit maximum wraps to a small
// number once the table's size is added, so a plain comparison of the sum with the file size would
// pass.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        FileRow{"TruncatedToHalf", [](Elf& e) { e.bytes.resize(e.bytes.size() / 2); }, false},
        FileRow{"TruncatedInTheHeader", [](Elf& e) { e.bytes.resize(40); }, false},
        FileRow{"Empty", [](Elf& e) { e.bytes.clear(); }, false},
        FileRow{"NotElf", [](Elf& e) { e.bytes[1] = 'X'; }, false},
        FileRow{"BigEndian", [](Elf& e) { e.bytes[EI_DATA] = ELFDATA2MSB; }, false},
        FileRow{"UnknownClass", [](Elf& e) { e.bytes[EI_CLASS] = 3; }, false},
        FileRow{"SectionTableOutsideTheFile",
                [](Elf& e) { e.PatchHeader([&](Elf64_Ehdr& h) { h.e_shoff = e.bytes.size() - 8; }); }, false},
        FileRow{"SectionTableOffsetOverflows",
                [](Elf& e) { e.PatchHeader([](Elf64_Ehdr& h) { h.e_shoff = ~Elf64_Off{0} - 16; }); }, false},
        FileRow{"TooManySections", [](Elf& e) { e.PatchHeader([](Elf64_Ehdr& h) { h.e_shnum = 0xFEFF; }); }, false},
        FileRow{"EntrySizeTooSmall", [](Elf& e) { e.PatchHeader([](Elf64_Ehdr& h) { h.e_shentsize = 16; }); }, false},
        FileRow{"NameTableIndexOutOfRange",
                [](Elf& e) { e.PatchHeader([](Elf64_Ehdr& h) { h.e_shstrndx = h.e_shnum; }); }, false},
        FileRow{"NameOutsideTheNameTable",
                [](Elf& e) { e.PatchSection(e.Version(), [](Elf64_Shdr& s) { s.sh_name = 0xFFFFFF; }); }, false},
        FileRow{"NameTableCutInsideAName",
                [](Elf& e) {
                  // The table now ends five characters into the name, after .moxe, so there is no
                  // terminator within its bounds even though the file still has the rest behind
                  // it.
                  const std::size_t name = e.Section(e.Version()).sh_name;
                  e.PatchSection(e.Header().e_shstrndx, [&](Elf64_Shdr& s) { s.sh_size = name + 5; });
                },
                false},
        FileRow{"SectionDataOutsideTheFile",
                [](Elf& e) { e.PatchSection(e.Version(), [&](Elf64_Shdr& s) { s.sh_offset = e.bytes.size() - 10; }); },
                false},
        FileRow{"SectionSizeOverflows",
                [](Elf& e) { e.PatchSection(e.Version(), [](Elf64_Shdr& s) { s.sh_size = ~Elf64_Xword{0}; }); }, false},
        FileRow{"SectionWithoutFileData",
                [](Elf& e) { e.PatchSection(e.Version(), [](Elf64_Shdr& s) { s.sh_type = SHT_NOBITS; }); }, false},
        // Extended numbering: the count and the name-table index kept in section 0.
        FileRow{"ExtendedSectionCount",
                [](Elf& e) {
                  // Saved before the header field is cleared. A zero e_shnum tells a reader to
                  // take the count from sh_size of section 0.
                  const auto count = e.Header().e_shnum;
                  e.PatchSection(0, [&](Elf64_Shdr& s) { s.sh_size = count; });
                  e.PatchHeader([](Elf64_Ehdr& h) { h.e_shnum = 0; });
                },
                true},
        FileRow{"ExtendedNameTableIndex",
                [](Elf& e) {
                  // SHN_XINDEX in the header sends a reader to sh_link of section 0, so the real
                  // index is saved and stored there first.
                  const auto index = e.Header().e_shstrndx;
                  e.PatchSection(0, [&](Elf64_Shdr& s) { s.sh_link = index; });
                  e.PatchHeader([](Elf64_Ehdr& h) { h.e_shstrndx = SHN_XINDEX; });
                },
                true}),
    [](const auto& info) { return info.param.name; });

// Each name fails at a different stage, and the error code tells them apart, except that a
// directory is reported like a missing file.
TEST_F(VersionSection, NamesThatAreNotProgramFilesFail) {
  ::mkdir(Path("directory").c_str(), 0700);
  struct Case {
    std::string name;
    sys::DWORD error;
  };
  for (const Case& c : {Case{"", sys::kErrorInvalidParameter}, Case{Path("missing"), sys::standin::kErrorFileNotFound},
                        Case{Path("directory"), sys::standin::kErrorFileNotFound},
                        Case{Data("text", Bytes{'h', 'i', '\n'}), sys::standin::kErrorBadExeFormat}}) {
    EXPECT_EQ(sys::Sys().GetFileVersionInfoSizeA(c.name.c_str(), nullptr), 0u) << c.name;
    // Checked straight after the size call, before the block read below can set an error of its
    // own.
    EXPECT_EQ(sys::Sys().GetLastError(), c.error) << c.name;
    Bytes buffer(256);
    // The block read must refuse the name by itself, as a caller may come here without asking for
    // the size first.
    EXPECT_FALSE(sys::Sys().GetFileVersionInfoA(c.name.c_str(), 0, 256, buffer.data())) << c.name;
  }
}

}  // namespace
