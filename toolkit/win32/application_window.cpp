// The Win32 backend's application window:
// - a top-level window of zero size at the screen's centre, never seen as a window, that
//   stands for the program on the taskbar (text = the title, icon MAINICON, a system menu
//   without Maximise and Size) and owns the forms and the message boxes;
// - its procedure: WM_SYSCOMMAND goes to the core's application window procedure (minimise
//   and restore are the application's own, the rest, SC_MONITORPOWER among them, reaches
//   DefWindowProcA); closing it closes the main form; activating it (the taskbar, or the end
//   of a message box) passes the activation on to a form, or to the message box still open;
//   a log-off is never blocked.
#include <stdexcept>

#include "system/table.h"
#include "toolkit/core/application.h"
#include "toolkit/core/form.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/enabled_popup.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

constexpr const char* kClassName = "TApplication";
// Posted to itself when activated: the form to activate is chosen once activation settles.
constexpr UINT kActivateForm = WM_APP + 1;

// A form shown modally is the one to go to, otherwise the main form; while a message box
// has disabled them, the box.
void ActivateAForm(HWND applicationWindow) {
  if (Application == nullptr || GetActiveWindow() != applicationWindow) return;
  TForm* target = Application->ModalForm();
  if (target == nullptr) target = Application->MainForm();
  if (target == nullptr || !target->Visible()) return;
  if (!target->Enabled()) {
    BringEnabledPopupForward(applicationWindow);
    return;
  }
  if (auto* peer = dynamic_cast<FormWindow*>(target->Peer())) SetActiveWindow(peer->Handle());
}

LRESULT CALLBACK ApplicationWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND: {
      sys::LRESULT result = 0;
      bool routed = false;
      Guarded([&] { routed = sys::DispatchToWindowProcedure(window, message, wParam, lParam, &result); });
      if (routed) return result;
      break;  // before the core has registered the window
    }
    case WM_CLOSE:
      Guarded([] {
        if (Application != nullptr && Application->MainForm() != nullptr) Application->MainForm()->UserClose();
      });
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) PostMessageA(window, kActivateForm, 0, 0);
      return 0;
    case kActivateForm:
      Guarded([window] { ActivateAForm(window); });
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterApplicationWindowClass(HINSTANCE module) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &ApplicationWindowProcedure;
  windowClass.hInstance = module;
  windowClass.hIcon = LoadIconA(module, "MAINICON");
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);
}

sys::HWND Win32Backend::CreateApplicationWindow(const std::string& title) {
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  applicationWindow_ = CreateWindowExA(0, kClassName, title.c_str(),
                                       WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0,
                                       0, nullptr, nullptr, module_, nullptr);
  if (applicationWindow_ == nullptr) throw std::runtime_error("cannot create the application window");
  HMENU menu = GetSystemMenu(applicationWindow_, FALSE);
  DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
  DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
  return applicationWindow_;
}

void Win32Backend::SetApplicationTitle(const std::string& title) {
  if (applicationWindow_ != nullptr) SetWindowTextA(applicationWindow_, title.c_str());
}

void Win32Backend::ShowApplicationWindow(int showCommand) {
  if (applicationWindow_ != nullptr) ShowWindow(applicationWindow_, showCommand);
}

}  // namespace tk::win32
