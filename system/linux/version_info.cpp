// The version calls, reading the version block from the program file's ".moxel_version" ELF
// section, where the build puts the same block the Windows program carries as a resource:
//   GetFileVersionInfoSizeA  the size of the block
//   GetFileVersionInfoA      the block itself
//   VerQueryValueA           its fixed part at the root "\"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "system/linux/elf_section.h"
#include "system/linux/standins.h"
#include "system/version_block.h"

namespace sys::standin {

namespace {

constexpr std::string_view kSectionName = ".moxel_version";
constexpr DWORD kErrorInvalidData = 13;
constexpr DWORD kErrorResourceTypeNotFound = 1813;

// Reads the section and checks what later readers trust: the block's own wLength stays inside
// the bytes read, so VerQueryValueA, which has no size to go by, never reads past the buffer.
bool LoadBlock(const char* fileName, std::vector<std::uint8_t>* block) {
  if (fileName == nullptr || fileName[0] == '\0') {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  switch (ReadElfSection(fileName, kSectionName, version::kMaxBlockSize, block)) {
    case SectionStatus::kFound:
      break;
    case SectionStatus::kCannotOpen:
      SetLastError(kErrorFileNotFound);
      return false;
    case SectionStatus::kNotElf:
    case SectionStatus::kCorrupt:
      SetLastError(kErrorBadExeFormat);
      return false;
    case SectionStatus::kMissing:
      SetLastError(kErrorResourceDataNotFound);
      return false;
    case SectionStatus::kTooLarge:
      SetLastError(kErrorInvalidData);
      return false;
  }
  if (!version::BlockFits(block->data(), block->size())) {
    SetLastError(kErrorInvalidData);
    return false;
  }
  return true;
}

WORD BlockLength(const std::vector<std::uint8_t>& block) { return static_cast<WORD>(block[0] | (block[1] << 8)); }

}  // namespace

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  std::vector<std::uint8_t> block;
  if (!LoadBlock(fileName, &block)) return 0;
  return static_cast<DWORD>(block.size());
}

BOOL GetFileVersionInfoA(const char* fileName, DWORD /*handle*/, DWORD length, void* data) {
  if (data == nullptr) {
    SetLastError(kErrorInvalidParameter);
    return kFalse;
  }
  std::vector<std::uint8_t> block;
  if (!LoadBlock(fileName, &block)) return kFalse;
  // Windows truncates to the caller's buffer; a cut through the block itself would leave a
  // wLength pointing past the buffer, so that is refused instead.
  if (length < BlockLength(block)) {
    SetLastError(kErrorInsufficientBuffer);
    return kFalse;
  }
  std::memcpy(data, block.data(), std::min<std::size_t>(length, block.size()));
  return kTrue;
}

BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) {
    SetLastError(kErrorInvalidParameter);
    return kFalse;
  }
  // The program reads only the fixed part; string and translation queries are not served.
  if (std::string_view(subBlock) != "\\") {
    SetLastError(kErrorResourceTypeNotFound);
    return kFalse;
  }
  const VS_FIXEDFILEINFO* fixed = version::FindFixedFileInfo(block);
  if (fixed == nullptr) {
    SetLastError(kErrorInvalidData);
    return kFalse;
  }
  *buffer = const_cast<VS_FIXEDFILEINFO*>(fixed);
  *length = sizeof(VS_FIXEDFILEINFO);
  return kTrue;
}

}  // namespace sys::standin
