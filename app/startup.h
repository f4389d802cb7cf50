// The start-up routine, the same on every platform; only the backend differs.
#pragma once

#include <string>
#include <vector>

#include "toolkit/core/backend.h"

namespace moxel {

// Creates the windows inside the running application: initialises it, sets its title, creates
// the main window (whose creation handler reads the command line and may start the
// countdown), then the confirmation dialog, hidden. An exception from any of these is shown
// in a message box and ends the start-up: false.
bool CreateWindows();

// The whole start-up: an application on the backend, the windows, the message loop until
// the main window closes. Always 0.
int Run(tk::Backend& backend, const std::vector<std::string>& arguments);

// Arguments as the platform split them, made to read like the Windows program's: no empty
// item, none longer than 4,096 characters (longer ones are cut, so positions never shift).
std::vector<std::string> NormalizeArguments(const std::vector<std::string>& arguments);

inline constexpr std::size_t kMaxArgumentLength = 4096;

}  // namespace moxel
