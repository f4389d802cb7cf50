// The start-up routine, the same on every platform; only the backend differs.
#pragma once

#include <string>
#include <vector>

#include "toolkit/core/backend.h"

namespace moxel {

// Start-up steps 1 to 4 inside the given application: title, the main window (its creation
// handler reads the command line), the hidden dialog. A failure of a step itself is
// reported and ends the start-up: false.
bool CreateWindows();

// The whole start-up: an application on the backend, the windows, the message loop until
// the main window closes. Always 0.
int Run(tk::Backend& backend, const std::vector<std::string>& arguments);

// Arguments as the platform split them, made to read like the Windows program's: no empty
// item, none longer than 4,096 characters (longer ones are cut, so positions never shift).
std::vector<std::string> NormalizeArguments(const std::vector<std::string>& arguments);

inline constexpr std::size_t kMaxArgumentLength = 4096;

}  // namespace moxel
