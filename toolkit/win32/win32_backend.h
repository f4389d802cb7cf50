// The Win32 backend: the system's own windows and controls, its message loop and timers,
// MessageBoxA, and the resources of the program file. The Windows program's backend.
#pragma once

#include <memory>

#include "toolkit/core/backend.h"

namespace tk {

// One per process: it registers the window classes and owns the application window.
std::unique_ptr<Backend> CreateWin32Backend();

}  // namespace tk
