/*
 * Finds one section by name in a little-endian ELF file and copies its bytes out. ReadElfSection
 * opens the file, checks the identification bytes, picks the field offsets for the file's class,
 * then locates the section header table and the section holding the names. It walks the headers in
 * order until a name matches. Reads go through File, which refuses a range beyond the size
 * recorded at opening, so OpenRegular has to succeed first. Sizes taken from the file are checked
 * before they are used to allocate memory.
 */
#include "system/linux/elf_section.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace sys::standin {

namespace {

constexpr std::uint32_t kNoBits = 8;              // SHT_NOBITS: occupies no space in the file
constexpr std::uint32_t kExtendedIndex = 0xFFFF;  // SHN_XINDEX
// Real section-name tables are a few hundred bytes; a larger one is not worth reading.
constexpr std::uint64_t kMaxNameTableSize = 1u << 20;

// Owns the descriptor, so copying is disabled: two owners would close it twice. Until OpenRegular
// succeeds the size stays 0 and a read of one byte or more fails.
class File {
 public:
  explicit File(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool OpenRegular() {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    size_ = static_cast<std::uint64_t>(status.st_size);
    return true;
  }
  std::uint64_t Size() const { return size_; }

  // Reads exactly `length` bytes at `offset`, or fails when they are not all in the file.
  bool Read(std::uint64_t offset, std::uint64_t length, void* out) const {
    // Testing the offset first keeps the subtraction from wrapping. With a size of 100, offset 90
    // and length 20, only 10 bytes remain and the read is refused; adding offset and length
    // instead could overflow.
    if (offset > size_ || length > size_ - offset) return false;
    auto* bytes = static_cast<unsigned char*>(out);
    while (length > 0) {
      const ssize_t n = ::pread(fd_, bytes, length, static_cast<off_t>(offset));
      // pread may return fewer bytes than asked, hence the loop. Zero means the file has shrunk
      // since its size was taken, and ends the read as a failure rather than looping forever.
      if (n <= 0) return false;
      bytes += n;
      offset += static_cast<std::uint64_t>(n);
      length -= static_cast<std::uint64_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// Starts at the last, most significant byte, so the host's byte order doesn't matter: bytes 34 12
// (hex) with width 2 give 0x12, then 0x1234.
std::uint64_t Le(const unsigned char* p, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// The fields of the two ELF classes that the reader needs, at their offsets per class.
struct Layout {
  std::size_t headerSize;
  std::size_t shoff, shentsize, shnum, shstrndx;  // in the file header
  std::size_t sectionHeaderSize;
  std::size_t shName, shType, shOffset, shSize, shLink;  // in a section header
  int addressWidth;
};
constexpr Layout kElf32 = {52, 32, 46, 48, 50, 40, 0, 4, 16, 20, 24, 4};
constexpr Layout kElf64 = {64, 40, 58, 60, 62, 64, 0, 4, 24, 32, 40, 8};

struct Section {
  std::uint32_t name;
  std::uint32_t type;
  std::uint64_t offset;
  std::uint64_t size;
  std::uint32_t link;
};

// Holds references, so the File and Layout must outlive it.
class Reader {
 public:
  Reader(const File& file, const Layout& layout, std::uint64_t tableOffset, std::uint64_t entrySize)
      : file_(file), layout_(layout), tableOffset_(tableOffset), entrySize_(entrySize) {}

  bool Get(std::uint64_t index, Section* section) const {
    unsigned char raw[64];
    const std::uint64_t offset = tableOffset_ + index * entrySize_;  // bounded by the caller
    if (!file_.Read(offset, layout_.sectionHeaderSize, raw)) return false;
    const int w = layout_.addressWidth;
    section->name = static_cast<std::uint32_t>(Le(raw + layout_.shName, 4));
    section->type = static_cast<std::uint32_t>(Le(raw + layout_.shType, 4));
    section->offset = Le(raw + layout_.shOffset, w);
    section->size = Le(raw + layout_.shSize, w);
    section->link = static_cast<std::uint32_t>(Le(raw + layout_.shLink, 4));
    return true;
  }

 private:
  const File& file_;
  const Layout& layout_;
  std::uint64_t tableOffset_;
  std::uint64_t entrySize_;
};

// A section without file space is rejected first, since its offset and size describe no bytes to
// read.
bool InFile(const File& file, const Section& section) {
  return section.type != kNoBits && section.offset <= file.Size() && section.size <= file.Size() - section.offset;
}

}  // namespace

SectionStatus ReadElfSection(const char* path, std::string_view name, std::size_t maxSize,
                             std::vector<std::uint8_t>* contents) {
  if (path == nullptr || path[0] == '\0') return SectionStatus::kCannotOpen;
  File file(path);
  if (!file.OpenRegular()) return SectionStatus::kCannotOpen;

  unsigned char header[64] = {};
  // The literal is split because a hex escape would otherwise take in the E as another digit.
  if (!file.Read(0, 16, header) || std::memcmp(header,
                                               "\x7F"
                                               "ELF",
                                               4) != 0) {
    return SectionStatus::kNotElf;
  }
  const unsigned char elfClass = header[4];
  const unsigned char encoding = header[5];
  if ((elfClass != 1 && elfClass != 2) || encoding != 1 || header[6] != 1) {
    return SectionStatus::kNotElf;
  }
  const Layout& layout = elfClass == 1 ? kElf32 : kElf64;
  if (!file.Read(0, layout.headerSize, header)) return SectionStatus::kCorrupt;

  const std::uint64_t tableOffset = Le(header + layout.shoff, layout.addressWidth);
  const std::uint64_t entrySize = Le(header + layout.shentsize, 2);
  std::uint64_t count = Le(header + layout.shnum, 2);
  std::uint64_t namesIndex = Le(header + layout.shstrndx, 2);
  if (tableOffset == 0) return SectionStatus::kMissing;  // no section table at all
  // Larger entries are accepted and used as the stride. This also rules out a zero divisor in the
  // table bound below.
  if (entrySize < layout.sectionHeaderSize) return SectionStatus::kCorrupt;

  const Reader reader(file, layout, tableOffset, entrySize);
  // Files with very many sections keep the real count and name-table index in section 0.
  if (count == 0 || namesIndex == kExtendedIndex) {
    Section first{};
    if (!reader.Get(0, &first)) return SectionStatus::kCorrupt;
    if (count == 0) count = first.size;
    if (namesIndex == kExtendedIndex) namesIndex = first.link;
  }
  // Bounds every later index: with 1000 bytes, a table at 360 and 64-byte entries, at most 640 /
  // 64 = 10 sections fit.
  if (tableOffset > file.Size() || count > (file.Size() - tableOffset) / entrySize) {
    return SectionStatus::kCorrupt;
  }
  // Index 0 is the reserved null section, so it cannot hold the names. A count still 0 also ends
  // here.
  if (namesIndex == 0 || namesIndex >= count) return SectionStatus::kCorrupt;

  Section names{};
  if (!reader.Get(namesIndex, &names) || !InFile(file, names) || names.size == 0 || names.size > kMaxNameTableSize) {
    return SectionStatus::kCorrupt;
  }
  std::vector<char> nameTable(names.size);
  if (!file.Read(names.offset, names.size, nameTable.data())) return SectionStatus::kCorrupt;

  for (std::uint64_t i = 1; i < count; ++i) {
    Section section{};
    if (!reader.Get(i, &section)) return SectionStatus::kCorrupt;
    if (section.name >= nameTable.size()) return SectionStatus::kCorrupt;
    // A name runs to its NUL, which must lie inside the table.
    const char* start = nameTable.data() + section.name;
    const void* end = std::memchr(start, '\0', nameTable.size() - section.name);
    if (end == nullptr) return SectionStatus::kCorrupt;
    if (std::string_view(start, static_cast<const char*>(end) - start) != name) continue;

    if (!InFile(file, section) || section.size == 0) return SectionStatus::kCorrupt;
    if (section.size > maxSize) return SectionStatus::kTooLarge;
    // Left untouched until a match has passed its checks; the bytes are meaningful only with
    // kFound.
    contents->resize(section.size);
    if (!file.Read(section.offset, section.size, contents->data())) {
      return SectionStatus::kCorrupt;
    }
    return SectionStatus::kFound;
  }
  return SectionStatus::kMissing;
}

}  // namespace sys::standin
