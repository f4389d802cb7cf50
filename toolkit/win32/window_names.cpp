// The Win32 backend's window names: each form and control window carries its name (Form1,
// Edit2, Button1, ...) as a global atom in the window property "Moxel.Name". Global atoms
// and window properties can be read by other processes, so tools outside the program (the
// end-to-end probe, accessibility checks) find a control by name, not by its position.
#include "toolkit/win32/peers.h"

namespace tk::win32 {

ATOM NameWindow(HWND window, const std::string& name) {
  if (window == nullptr || name.empty()) return 0;
  const ATOM atom = GlobalAddAtomA(name.c_str());
  if (atom != 0) SetPropA(window, kNameProperty, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(atom)));
  return atom;
}

void ForgetWindowName(HWND window, ATOM name) {
  if (window != nullptr) RemovePropA(window, kNameProperty);
  if (name != 0) GlobalDeleteAtom(name);
}

}  // namespace tk::win32
