// The session bus, asked before the toolkit connects to it. The toolkit's own connection,
// made while the application object is constructed, waits without limit for a bus that
// accepts and never answers, and the window would never appear.
#pragma once

#include <string>

namespace moxel {

// The session bus's address when it does not answer: within the checks' quarter of a second,
// or, for a bus that is only slow (a loaded machine, a daemon still starting), within a
// second more. Empty for a bus that answers, and for one that cannot be reached at all (the
// toolkit gives up on that at once). Reads the environment and changes nothing, so it may run
// beside the display's probe.
std::string SilentSessionBus();

// Hides the bus at `address` from the toolkit, which then starts without one (and so without
// accessibility, the portal and the global menu for this run), keeps it for this program's
// own calls, which all wait with a deadline, and says so on standard error.
void HideSessionBus(const std::string& address);

}  // namespace moxel
