// The binary version block (VS_VERSIONINFO) as Windows lays it out in a program's version
// resource. The build writes it once (tools/mkversion); the Linux program carries it in an ELF
// section, and the readers here find its fixed part the way the version calls do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "system/types.h"

namespace sys::version {

inline constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;
// The fixed part's description of the file: every VS_FF_ flag is meaningful and none is set
// (a plain release build), made for 32-bit Windows on NT (VOS_NT_WINDOWS32), an application
// (VFT_APP). The resource script gets the same values.
inline constexpr DWORD kFileFlagsMask = 0x3F;
inline constexpr DWORD kFileFlags = 0;
inline constexpr DWORD kFileOs = 0x40004;
inline constexpr DWORD kFileType = 1;
// The largest block a reader accepts: wLength is 16 bits wide.
inline constexpr std::size_t kMaxBlockSize = 0xFFFF;

// Four 16-bit parts: major, minor, release, build.
using Quad = std::array<WORD, 4>;

struct BlockSource {
  Quad fileVersion{};
  Quad productVersion{};
  WORD language = 0x0409;  // US English
  WORD codePage = 1252;    // the ANSI code page the program's texts are in
  // StringFileInfo values in order, as (key, value); ASCII text only.
  std::vector<std::pair<std::string, std::string>> strings;
};

// Throws std::invalid_argument for non-ASCII text and std::length_error past kMaxBlockSize.
std::vector<std::uint8_t> BuildBlock(const BlockSource& source);

// The 8-hex-digit key of the string table, e.g. "040904E4".
std::string StringTableKey(WORD language, WORD codePage);

// True when `size` bytes at `data` hold at least a node header and the block's own wLength
// does not reach past them; a reader checks this before trusting wLength as the bound.
bool BlockFits(const void* data, std::size_t size);

// The fixed part at the root of a block, or nullptr when the block's lengths, key or
// signature are not those of a VS_VERSIONINFO. Reads nothing past the block's wLength.
const VS_FIXEDFILEINFO* FindFixedFileInfo(const void* block);

}  // namespace sys::version
