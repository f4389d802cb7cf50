// GetVersionExA: the stand-in answers as the NT family, so the executor enables the shutdown
// privilege before a request, which the token stand-ins answer from logind's verdicts.
#include <cstring>

#include "system/linux/standins.h"

namespace sys::standin {

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(kErrorInvalidParameter);
    return kFalse;
  }
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = kVerPlatformWin32Nt;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return kTrue;
}

}  // namespace sys::standin
