// The ELF section reader and the Linux version calls on top of it, given arbitrary bytes as
// the program file. The Linux program reads its version block out of its own file, which
// anyone can edit, so every offset and size in the file is hostile: the reader must answer
// with a status and never read or allocate past what the file holds.
// The input is the whole file; it is kept in a memory file whose /proc path the reader opens,
// as it would open the program's own path.
//   - "Not ELF" exactly when the identification bytes say so; never "cannot open".
//   - A section found is non-empty, within the size limit, and bytes of the file; asking
//     again with a limit one byte smaller says "too large".
//   - The version calls report the section's size when it holds a block that fits, hand it
//     over in a buffer of exactly that size, and the version text is then "N/A" or the fixed
//     file version as the block's documented layout reads.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/Unit1.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/isolate_from_system.h"
#include "fuzz/reference_version_block.h"
#include "system/linux/elf_section.h"
#include "system/linux/standins.h"
#include "system/table.h"
#include "system/version_block.h"

namespace {

using sys::standin::SectionStatus;
constexpr const char* kSection = ".moxel_version";

// Only the version calls, which read a file and nothing more.
const sys::Table& VersionCallsOnly() {
  static const sys::Table table = [] {
    sys::Table t;
    t.GetFileVersionInfoSizeA = sys::standin::GetFileVersionInfoSizeA;
    t.GetFileVersionInfoA = sys::standin::GetFileVersionInfoA;
    t.VerQueryValueA = sys::standin::VerQueryValueA;
    return t;
  }();
  return table;
}

class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("moxel-fuzz-elf", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  void Fill(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  const char* Path() const { return path_.c_str(); }

 private:
  int fd_;
  std::string path_;
};

// The identification the reader takes: the magic number, 32- or 64-bit, little-endian, the
// current version.
bool ReferenceNotElf(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint8_t kMagic[] = {0x7F, 'E', 'L', 'F'};
  return size < 16 || std::memcmp(data, kMagic, sizeof kMagic) != 0 || (data[4] != 1 && data[4] != 2) || data[5] != 1 ||
         data[6] != 1;
}

bool Contains(const std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& part) {
  return ::memmem(data, size, part.data(), part.size()) != nullptr;
}

void CheckVersionCalls(const char* path, SectionStatus status, const std::vector<std::uint8_t>& section) {
  const bool fits = status == SectionStatus::kFound && sys::version::BlockFits(section.data(), section.size());
  sys::DWORD handle = 1;
  const sys::DWORD size = sys::standin::GetFileVersionInfoSizeA(path, &handle);
  FUZZ_CHECK(handle == 0, "the handle is always 0");
  FUZZ_CHECK(size == (fits ? section.size() : 0), "size " + std::to_string(size));

  std::string want = "N/A";
  if (fits) {
    std::vector<std::uint8_t> buffer(size);
    FUZZ_CHECK(sys::standin::GetFileVersionInfoA(path, 0, size, buffer.data()), "reading a block that fits");
    FUZZ_CHECK(buffer == section, "the block handed over is the section");
    const long fixed = moxel::fuzz::version::ReferenceFixedOffset(buffer.data());
    if (fixed >= 0) want = moxel::fuzz::version::ReferenceText(buffer.data() + fixed, 15);
  }
  const std::string got = GetVersionText(path, true, true, true, true);
  FUZZ_CHECK(got == want, "version text '" + got + "', expected '" + want + "'");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  moxel::fuzz::IsolateFromSystem(&VersionCallsOnly());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  file.Fill(data, size);

  std::vector<std::uint8_t> section;
  const SectionStatus status =
      sys::standin::ReadElfSection(file.Path(), kSection, sys::version::kMaxBlockSize, &section);
  FUZZ_CHECK(status != SectionStatus::kCannotOpen, "the file is there");
  FUZZ_CHECK((status == SectionStatus::kNotElf) == ReferenceNotElf(data, size), "ELF identification");

  if (status == SectionStatus::kFound) {
    FUZZ_CHECK(!section.empty() && section.size() <= sys::version::kMaxBlockSize, "section size");
    FUZZ_CHECK(Contains(data, size, section), "the section is bytes of the file");
    std::vector<std::uint8_t> again;
    FUZZ_CHECK(
        sys::standin::ReadElfSection(file.Path(), kSection, section.size() - 1, &again) == SectionStatus::kTooLarge,
        "a limit below the section's size");
  }
  CheckVersionCalls(file.Path(), status, section);
  return 0;
}
