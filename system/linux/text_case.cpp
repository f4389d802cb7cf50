// CharUpperBuffA / CharLowerBuffA: the Western ANSI code page's rules, whatever the C locale.
#include "system/ansi_case.h"
#include "system/linux/standins.h"

namespace sys::standin {

DWORD CharUpperBuffA(char* text, DWORD length) { return UpperAnsiBuffer(text, length); }

DWORD CharLowerBuffA(char* text, DWORD length) { return LowerAnsiBuffer(text, length); }

}  // namespace sys::standin
