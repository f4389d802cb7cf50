// Reading one named section out of an ELF file (32- or 64-bit, little-endian), checking every
// size and offset against the file, so a damaged or hostile file is a failure, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sys::standin {

enum class SectionStatus {
  kFound,
  kCannotOpen,  // missing, unreadable, or not a regular file
  kNotElf,      // not an ELF file, or one of a kind not read here (big-endian)
  kCorrupt,     // headers or tables that point outside the file or contradict each other
  kMissing,     // a sound file without the section
  kTooLarge,    // the section is larger than the caller accepts
};

SectionStatus ReadElfSection(const char* path, std::string_view name, std::size_t maxSize,
                             std::vector<std::uint8_t>* contents);

}  // namespace sys::standin
