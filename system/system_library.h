// A DLL of the system's own, loaded from the system folder and from nowhere else.
#pragma once

#include <string>

#include "system/types.h"

namespace sys {

// Loads the DLL of that name from the system folder through the table's loader: with the
// loader's system-folder search where it knows it, else by its full path in the system folder.
// nullptr when it cannot be loaded from there (the loader's error is the last error).
HMODULE LoadSystemLibrary(const std::u16string& name);

}  // namespace sys
