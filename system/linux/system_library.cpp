// The loader's stand-ins: Linux has no DLLs and no system folder of them, so a load fails as
// for a file that is not there.
#include "system/linux/standins.h"

namespace sys::standin {

HMODULE LoadLibraryExW(const char16_t*, HANDLE, DWORD) {
  SetLastError(kErrorModuleNotFound);
  return nullptr;
}

UINT GetSystemDirectoryW(char16_t*, UINT) {
  SetLastError(kErrorNotSupported);
  return 0;
}

}  // namespace sys::standin
