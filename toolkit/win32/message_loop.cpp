// The Win32 backend's message loop:
// - GetMessage / TranslateMessage / DispatchMessage until the core's condition holds, checked
//   before each wait; a WM_QUIT tells the application to terminate;
// - keys are offered to the core's keyboard rules before the controls see them (Tab, Enter,
//   Escape, Space, the arrows, Alt+F4): the core owns them, so the system's dialog manager
//   (IsDialogMessage) is not used; a key the rules leave alone goes to the control; the
//   auto-repeats of a space bar press the rules used go nowhere, one change per press;
// - Wake posts a null message, which ends a wait so the condition is checked again.
#include <optional>

#include "toolkit/core/application.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

std::optional<TKey> KeyOf(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_TAB:
      return TKey::Tab;
    case VK_RETURN:
      return TKey::Enter;
    case VK_ESCAPE:
      return TKey::Escape;
    case VK_SPACE:
      return TKey::Space;
    case VK_LEFT:
      return TKey::Left;
    case VK_RIGHT:
      return TKey::Right;
    case VK_UP:
      return TKey::Up;
    case VK_DOWN:
      return TKey::Down;
    case VK_F4:
      return TKey::F4;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool Win32Backend::OfferKey(const MSG& message) {
  if (message.message == WM_KEYUP && message.wParam == VK_SPACE) {
    // The next press of the space bar is a new one again.
    spaceTaken_ = false;
    return false;
  }
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const std::optional<TKey> key = KeyOf(message.wParam);
  if (!key) return false;
  // A held space bar repeats its key-down (bit 30: the key was already down). The press the
  // core took counts once, as a native button or check box changes once per press.
  constexpr LPARAM kWasDown = LPARAM{1} << 30;
  const bool repeated = (message.lParam & kWasDown) != 0;
  if (*key == TKey::Space && repeated && spaceTaken_) return true;
  FormWindow* form = FormWindow::FromAnyWindow(message.hwnd);
  if (form == nullptr) return false;
  if (ChildWindow* control = ChildWindow::FromHandle(message.hwnd); control != nullptr && control->KeepsKeys())
    return false;
  // The key state as it was when this message was queued.
  constexpr LPARAM kAltDown = LPARAM{1} << 29;
  const TShiftState shift{
      GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
      GetKeyState(VK_MENU) < 0 || (message.message == WM_SYSKEYDOWN && (message.lParam & kAltDown))};
  const bool used = form->Form().UserKey(*key, shift);
  if (*key == TKey::Space) spaceTaken_ = used;
  return used;
}

void Win32Backend::ProcessMessagesUntil(const std::function<bool()>& done) {
  MSG message{};
  while (!done()) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == -1) return;  // the queue is gone: nothing can arrive any more
    if (got == 0) {
      Guarded([] {
        if (Application != nullptr) Application->Terminate();
      });
      return;
    }
    if (OfferKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void Win32Backend::Wake() { PostMessageA(timerWindow_, WM_NULL, 0, 0); }

}  // namespace tk::win32
