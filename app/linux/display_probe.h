// Where the window goes, decided before the toolkit connects: its Wayland plugin waits
// without limit for a compositor that accepts and never answers, and its X11 plugin ends the
// program with an abort (after host look-ups that can take half a minute) when the display
// cannot be opened. Both are asked here first, each within a bound.
#pragma once

#include <functional>
#include <string>

namespace moxel {

struct DisplayChoice {
  bool usable = true;    // false: no window can be shown, and `said` says why
  std::string platform;  // Qt's platform from now on; empty keeps the one it would take
  std::string said;      // for standard error, when there is something to say
};

// Chooses the platform. Without a choice of the user's, a Wayland session gets a native
// Wayland client when its compositor answers, X11 otherwise. A choice of the user's
// (`chosen`: Qt's option, else QT_QPA_PLATFORM; nullptr for none) is kept, except that a
// silent compositor is left out of it: Qt tries the rest of the list, and when there is no
// rest no window can be shown. When the platform is X11, checks that the display (`display`:
// Qt's option, else DISPLAY) opens. Reads the environment and changes nothing. `meanwhile`
// runs on this thread once, while the X display is being asked on a thread of its own, or
// before this returns: other work waits beside the display's answer instead of after it, and
// no second thread is started for it.
DisplayChoice ChooseDisplay(const char* chosen, const char* display, const std::function<void()>& meanwhile);

}  // namespace moxel
