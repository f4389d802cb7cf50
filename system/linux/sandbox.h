// Whether the program runs inside an application sandbox, where the desktop portal is the way
// to the desktop's services and the bus proxy may hide the desktop's own names.
#pragma once

namespace sys::standin {

// Flatpak marks its sandboxes with /.flatpak-info; Snap sets SNAP for every program it runs.
// Read afresh on every call, so a test can put the program in and out of one through SNAP.
bool InsideSandbox();

}  // namespace sys::standin
