// Where the window goes, decided before the toolkit connects: its Wayland plugin waits
// without limit for a compositor that accepts and never answers, and its X11 plugin ends the
// program with an abort (after host look-ups that can take half a minute) when the display
// cannot be opened. Both are asked here first, each within a bound.
#pragma once

namespace moxel {

// Chooses the platform: a Wayland session gets a native Wayland client when its compositor
// answers, X11 otherwise; a platform the user chose (QT_QPA_PLATFORM, -platform) is kept.
// When the choice is X11, checks that the display opens. False, after saying why on standard
// error, when no window could be shown.
bool ChooseDisplay(int argc, char** argv);

}  // namespace moxel
