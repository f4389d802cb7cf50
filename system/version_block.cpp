#include "system/version_block.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys::version {

namespace {

// Every node: wLength, wValueLength, wType, then its UTF-16 key.
constexpr std::size_t kHeaderSize = 6;
constexpr char16_t kRootKey[] = u"VS_VERSION_INFO";
// Header, the 16 key characters with their NUL, and padding to a 32-bit boundary.
constexpr std::size_t kRootValueOffset = 40;
static_assert(kHeaderSize + sizeof(kRootKey) <= kRootValueOffset);
static_assert(kRootValueOffset % 4 == 0);

constexpr WORD kBinaryNode = 0;
constexpr WORD kTextNode = 1;

// Blocks are little-endian whatever the host; the readers go byte by byte.
WORD ReadWord(const unsigned char* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadDword(const unsigned char* p) {
  return static_cast<DWORD>(ReadWord(p)) | (static_cast<DWORD>(ReadWord(p + 2)) << 16);
}

class Writer {
 public:
  void Word(WORD value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  // Widens ASCII to UTF-16 and adds the terminating NUL.
  void Text(std::string_view text) {
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        throw std::invalid_argument("version text must be ASCII: " + std::string(text));
      }
      Word(static_cast<WORD>(c));
    }
    Word(0);
  }

  // Opens a node; children are aligned by the caller of Begin (the parent), the node's own
  // wLength ends at its last byte, without trailing padding, as the resource compiler writes it.
  std::size_t Begin(WORD valueLength, WORD type, std::string_view key) {
    Align();
    const std::size_t start = bytes_.size();
    Word(0);  // wLength, patched by End
    Word(valueLength);
    Word(type);
    Text(key);
    Align();
    return start;
  }
  void End(std::size_t start) {
    const std::size_t length = bytes_.size() - start;
    if (length > kMaxBlockSize) throw std::length_error("version block larger than 64 KiB");
    bytes_[start] = static_cast<std::uint8_t>(length & 0xFF);
    bytes_[start + 1] = static_cast<std::uint8_t>(length >> 8);
  }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

DWORD High(const Quad& q) { return (static_cast<DWORD>(q[0]) << 16) | q[1]; }
DWORD Low(const Quad& q) { return (static_cast<DWORD>(q[2]) << 16) | q[3]; }

}  // namespace

std::string StringTableKey(WORD language, WORD codePage) {
  char key[9];
  std::snprintf(key, sizeof key, "%04X%04X", static_cast<unsigned>(language), static_cast<unsigned>(codePage));
  return key;
}

std::vector<std::uint8_t> BuildBlock(const BlockSource& source) {
  Writer w;
  const std::size_t root = w.Begin(sizeof(VS_FIXEDFILEINFO), kBinaryNode, "VS_VERSION_INFO");
  w.Dword(kFixedFileInfoSignature);
  w.Dword(0x00010000);  // structure version 1.0
  w.Dword(High(source.fileVersion));
  w.Dword(Low(source.fileVersion));
  w.Dword(High(source.productVersion));
  w.Dword(Low(source.productVersion));
  w.Dword(kFileFlagsMask);
  w.Dword(kFileFlags);
  w.Dword(kFileOs);
  w.Dword(kFileType);
  w.Dword(0);  // no subtype
  w.Dword(0);  // no file date
  w.Dword(0);

  const std::size_t stringInfo = w.Begin(0, kTextNode, "StringFileInfo");
  const std::size_t table = w.Begin(0, kTextNode, StringTableKey(source.language, source.codePage));
  for (const auto& [key, value] : source.strings) {
    // wValueLength of a string counts UTF-16 units, the terminating NUL included.
    if (value.size() + 1 > 0xFFFF) throw std::length_error("version string too long: " + key);
    const std::size_t entry = w.Begin(static_cast<WORD>(value.size() + 1), kTextNode, key);
    w.Text(value);
    w.End(entry);
  }
  w.End(table);
  w.End(stringInfo);

  const std::size_t varInfo = w.Begin(0, kTextNode, "VarFileInfo");
  const std::size_t translation = w.Begin(4, kBinaryNode, "Translation");
  w.Word(source.language);
  w.Word(source.codePage);
  w.End(translation);
  w.End(varInfo);

  w.End(root);
  return w.Take();
}

bool BlockFits(const void* data, std::size_t size) {
  if (data == nullptr || size < kHeaderSize) return false;
  const WORD length = ReadWord(static_cast<const unsigned char*>(data));
  return length >= kHeaderSize && length <= size;
}

const VS_FIXEDFILEINFO* FindFixedFileInfo(const void* block) {
  if (block == nullptr) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(block);
  const WORD length = ReadWord(bytes);
  const WORD valueLength = ReadWord(bytes + 2);
  if (length < kRootValueOffset + sizeof(VS_FIXEDFILEINFO)) return nullptr;
  if (valueLength != sizeof(VS_FIXEDFILEINFO)) return nullptr;
  for (std::size_t i = 0; i < std::size(kRootKey); ++i) {
    if (ReadWord(bytes + kHeaderSize + 2 * i) != kRootKey[i]) return nullptr;
  }
  const unsigned char* fixed = bytes + kRootValueOffset;
  if (ReadDword(fixed) != kFixedFileInfoSignature) return nullptr;
  return reinterpret_cast<const VS_FIXEDFILEINFO*>(fixed);
}

}  // namespace sys::version
