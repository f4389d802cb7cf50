// The session bus, asked before the toolkit connects to it. The toolkit's own connection,
// made while the application object is constructed, waits without limit for a bus that
// accepts and never answers, and the window would never appear.
#pragma once

namespace moxel {

// When the session bus does not answer within the checks' quarter of a second, hides it from
// the toolkit (which then starts without one), keeps it for this program's own calls, which
// all wait with a deadline, and says so on standard error. A bus that answers, or that
// cannot be reached at all (the toolkit gives up on that at once), is left as it is.
void HideSilentSessionBus();

}  // namespace moxel
