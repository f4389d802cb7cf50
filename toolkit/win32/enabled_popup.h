// Where an activation goes that a disabled window of the program was handed.
#pragma once

#include "toolkit/win32/native.h"

namespace tk::win32 {

// While a modal form or a message box is open, the program's other windows are disabled and
// not for the user, yet the display server can still hand one of them the activation (under
// Wine a late focus event of the X server does, and a click on the taskbar entry activates
// the application window). The window that is open for the user comes forward instead, as the
// platform brings an owner's popup forward for a click on the owner: the modal form when it
// takes input, else the enabled window the application window owns (a message box, which may
// stand over the modal form). False when there is none.
bool BringEnabledPopupForward(HWND applicationWindow);

}  // namespace tk::win32
