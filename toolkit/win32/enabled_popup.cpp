// The Win32 backend's answer to an activation a disabled window was handed: the modal form
// the core names, or the enabled window the application window owns, comes forward.
#include "toolkit/win32/enabled_popup.h"

#include "toolkit/core/application.h"
#include "toolkit/core/form.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

struct PopupSearch {
  HWND owner;
  HWND found;
};

// Windows of the thread come top first, so a box over the modal form is found before it.
BOOL CALLBACK TakeEnabledPopup(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<PopupSearch*>(data);
  if (GetWindow(window, GW_OWNER) != search->owner || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND EnabledPopupOf(HWND owner) {
  PopupSearch search{owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &TakeEnabledPopup, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

bool BringEnabledPopupForward(HWND applicationWindow) {
  HWND target = nullptr;
  if (TForm* modal = Application != nullptr ? Application->ModalForm() : nullptr; modal != nullptr && modal->Enabled())
    if (auto* peer = dynamic_cast<FormWindow*>(modal->Peer())) target = peer->Handle();
  if (target == nullptr && applicationWindow != nullptr) target = EnabledPopupOf(applicationWindow);
  if (target == nullptr) return false;
  SetActiveWindow(target);
  return true;
}

}  // namespace tk::win32
