// What the Linux program settles before Qt starts: that there is a display, which platform
// Qt takes, and whether Qt gets the session bus. Each is asked within a bound, as Qt's own
// start-up would wait without one (see display_probe.h and session_bus_probe.h).
#pragma once

namespace moxel {

// Sets Qt's platform (in QT_QPA_PLATFORM, or in argv where the user named it there) and hides
// a silent session bus. False, after saying why on standard error, when no window could be
// shown.
bool PreparePlatform(int argc, char** argv);

}  // namespace moxel
