// Case rules of the Western ANSI code page (Windows-1252), byte by byte. The Linux stand-ins of
// CharUpperBuffA/CharLowerBuffA and the recording fake both use them, so a test sees the same
// conversion the program gets on a Western Windows system.
#pragma once

#include "system/types.h"

namespace sys {

unsigned char UpperAnsi(unsigned char c);
unsigned char LowerAnsi(unsigned char c);

// In place over exactly `length` bytes (NUL bytes included); returns `length`.
DWORD UpperAnsiBuffer(char* text, DWORD length);
DWORD LowerAnsiBuffer(char* text, DWORD length);

}  // namespace sys
