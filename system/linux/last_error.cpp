// GetLastError: one value per thread, as on Windows, so a call on another thread never
// disturbs the value the caller reads right after its own call.
#include "system/linux/standins.h"

namespace sys::standin {

namespace {
thread_local DWORD lastError = kErrorSuccess;
}

void SetLastError(DWORD error) { lastError = error; }

DWORD GetLastError() { return lastError; }

}  // namespace sys::standin
