#include "system/ansi_case.h"

namespace sys {

namespace {

// Letters of code page 1252 that sit outside the Latin-1 block, as (upper, lower) pairs.
struct Pair {
  unsigned char upper;
  unsigned char lower;
};
constexpr Pair kExtraPairs[] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

// 0xD7 and 0xF7 are the multiplication and division signs in the middle of the Latin-1
// letters; 0xDF (sharp s) has no single-byte capital and stays as it is.
bool IsLatin1Upper(unsigned char c) { return c >= 0xC0 && c <= 0xDE && c != 0xD7; }
bool IsLatin1Lower(unsigned char c) { return c >= 0xE0 && c <= 0xFE && c != 0xF7; }

}  // namespace

unsigned char UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (IsLatin1Lower(c)) return static_cast<unsigned char>(c - 0x20);
  for (const Pair& pair : kExtraPairs) {
    if (c == pair.lower) return pair.upper;
  }
  return c;
}

unsigned char LowerAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (IsLatin1Upper(c)) return static_cast<unsigned char>(c + 0x20);
  for (const Pair& pair : kExtraPairs) {
    if (c == pair.upper) return pair.lower;
  }
  return c;
}

DWORD UpperAnsiBuffer(char* text, DWORD length) {
  if (text == nullptr) return 0;
  for (DWORD i = 0; i < length; ++i) {
    text[i] = static_cast<char>(UpperAnsi(static_cast<unsigned char>(text[i])));
  }
  return length;
}

DWORD LowerAnsiBuffer(char* text, DWORD length) {
  if (text == nullptr) return 0;
  for (DWORD i = 0; i < length; ++i) {
    text[i] = static_cast<char>(LowerAnsi(static_cast<unsigned char>(text[i])));
  }
  return length;
}

}  // namespace sys
