// The Win32 backend's form windows:
// - an owned top-level window of the application window per form, of a window class named
//   after the form's class (TForm1, TForm2) with the icon MAINICON; single border with the
//   system menu and a minimise button for the main window, a modal frame for the dialog;
// - position and client size from the core (the frame is added with AdjustWindowRectEx);
// - showing normally, minimised (the application window minimises and the forms go with it)
//   and maximised; hiding; activating; the native focus where the core has it;
// - input reported to the core: WM_ACTIVATE (activated, deactivated; handed to a disabled
//   form, it goes on to the modal form or the message box that is open), WM_CLOSE, WM_MOVE,
//   the controls' WM_COMMAND notifications; minimise and restore from the title bar go to
//   the application window's procedure, as they do from the taskbar;
// - painting: the background in the form's colour, the controls without a window (bevels,
//   the picture), the controls' colours (WM_CTLCOLOR*), the default-button frames.
#include <set>
#include <stdexcept>

#include "system/table.h"
#include "toolkit/core/application.h"
#include "toolkit/core/buttons.h"
#include "toolkit/win32/appearance.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/enabled_popup.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/window_map.h"

namespace tk::win32 {

namespace {

// A dialog frame shows no icon: its class has none.
void RegisterFormClass(HINSTANCE module, const std::string& className, bool withIcon, WNDPROC procedure) {
  static std::set<std::string> registered;
  if (registered.count(className) != 0) return;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = module;
  windowClass.hIcon = withIcon ? LoadIconA(module, "MAINICON") : nullptr;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.lpszClassName = className.c_str();
  if (RegisterClassExA(&windowClass) == 0) throw std::runtime_error("cannot register the window class " + className);
  registered.insert(className);
}

}  // namespace

FormWindow::FormWindow(TForm& form, Win32Backend& backend) : form_(form), backend_(backend) {
  const std::string className = form_.ClassName();
  RegisterFormClass(backend_.Module(), className, form_.BorderStyle() != TBorderStyle::Dialog,
                    &FormWindow::WindowProcedure);
  const TRect frame = FrameBounds();
  // WM_NCCREATE sets handle_ and maps the window to us, so messages sent during creation find us.
  CreateWindowExA(ExStyle(), className.c_str(), form_.Caption().c_str(), Style(), frame.Left, frame.Top, frame.Width,
                  frame.Height, backend_.ApplicationWindow(), nullptr, backend_.Module(), this);
  if (handle_ == nullptr) throw std::runtime_error("cannot create the window of " + form_.Name());
  name_ = NameWindow(handle_, form_.Name());
  EnableWindow(handle_, form_.Enabled());
  AdoptMonitorPixelsPerInch();
}

FormWindow::~FormWindow() {
  if (handle_ == nullptr) return;
  // The core's form is going: no message may reach it any more.
  WindowMap<FormWindow>::Remove(handle_);
  ForgetWindowName(handle_, name_);
  DestroyWindow(handle_);
}

FormWindow* FormWindow::FromHandle(HWND window) { return WindowMap<FormWindow>::Find(window); }

FormWindow* FormWindow::FromAnyWindow(HWND window) {
  return window != nullptr ? FromHandle(GetAncestor(window, GA_ROOT)) : nullptr;
}

DWORD FormWindow::Style() const {
  DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  switch (form_.BorderStyle()) {
    case TBorderStyle::None:
      return style;
    case TBorderStyle::Single:
      style |= WS_CAPTION;
      break;
    case TBorderStyle::Dialog:
      style |= WS_CAPTION | DS_MODALFRAME;
      break;
    case TBorderStyle::Sizeable:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
  }
  if (form_.HasSystemMenu()) style |= WS_SYSMENU;
  if (form_.HasMinimizeBox()) style |= WS_MINIMIZEBOX;
  if (form_.HasMaximizeBox()) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD FormWindow::ExStyle() const {
  // The modal frame also drops the icon from the dialog's title bar.
  return form_.BorderStyle() == TBorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0;
}

TRect FormWindow::FrameBounds() const {
  const RECT frame = FrameAroundClient(form_.ClientWidth(), form_.ClientHeight(), Style(), ExStyle(), PixelsPerInch());
  return {form_.Left(), form_.Top(), frame.right - frame.left, frame.bottom - frame.top};
}

HBRUSH FormWindow::BackgroundBrush() const { return backend_.Look().Brush(form_.Color()); }

void FormWindow::Update(TProperty property) {
  switch (property) {
    case TProperty::Bounds: {
      if (placingForDpi_) break;
      const TRect frame = FrameBounds();
      SetWindowPos(handle_, nullptr, frame.Left, frame.Top, frame.Width, frame.Height, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case TProperty::Enabled:
      EnableWindow(handle_, form_.Enabled());
      break;
    case TProperty::Caption:
      SetWindowTextA(handle_, form_.Caption().c_str());
      break;
    case TProperty::Color:
      InvalidateRect(handle_, nullptr, TRUE);
      break;
    case TProperty::Visible:
      if (!form_.Visible()) ShowWindow(handle_, SW_HIDE);
      break;
    default:
      break;
  }
}

void FormWindow::Show(TShowCommand command) {
  const HWND application = backend_.ApplicationWindow();
  if (command == TShowCommand::Minimized) {
    // The taskbar entry is the application window's: it is what gets minimised. The form
    // stays shown for the core and comes back when the application is restored.
    backend_.ShowApplicationWindow(IsWindowVisible(application) ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
    ShowWindow(handle_, SW_HIDE);
    return;
  }
  if (IsIconic(application)) {
    // Restored as the taskbar restores the program: the application window first, then the
    // application's own restore, which brings back every form that went down with it. Restoring
    // the application window alone would show this form and leave the main form hidden.
    backend_.ShowApplicationWindow(SW_RESTORE);
    sys::LRESULT result = 0;
    sys::DispatchToWindowProcedure(application, WM_SYSCOMMAND, SC_RESTORE, 0, &result);
  } else if (!IsWindowVisible(application))
    backend_.ShowApplicationWindow(SW_SHOWNOACTIVATE);
  if (command == TShowCommand::Maximized)
    ShowWindow(handle_, SW_SHOWMAXIMIZED);
  else
    ShowWindow(handle_, IsIconic(handle_) ? SW_RESTORE : SW_SHOWNA);
  UpdateWindow(handle_);
}

void FormWindow::Hide() { ShowWindow(handle_, SW_HIDE); }

void FormWindow::Activate() {
  if (!IsWindowVisible(handle_) || !IsWindowEnabled(handle_)) return;
  if (GetForegroundWindow() != handle_) SetForegroundWindow(handle_);
  if (GetActiveWindow() != handle_) SetActiveWindow(handle_);
  SyncFocus();
}

void FormWindow::Focus() { backend_.SetNativeFocus(handle_); }

void FormWindow::SyncFocus() {
  if (GetActiveWindow() != handle_) return;
  HWND target = handle_;
  if (TWinControl* focused = form_.FocusedControl())
    if (auto* peer = dynamic_cast<ChildWindow*>(focused->Peer())) target = peer->Handle();
  backend_.SetNativeFocus(target);
  RefreshDefaultButtons();
}

void FormWindow::RefreshDefaultButtons() {
  for (const auto& component : form_.Components()) {
    auto* button = dynamic_cast<TButton*>(component.get());
    auto* peer = button != nullptr ? dynamic_cast<ChildWindow*>(button->Peer()) : nullptr;
    if (peer == nullptr) continue;
    const LONG wanted = form_.WearsDefaultFrame(*button) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongA(peer->Handle(), GWL_STYLE) & BS_TYPEMASK) != wanted)
      SendMessageA(peer->Handle(), BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
  }
}

void FormWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(handle_, &paint);
  for (const auto& component : form_.Components()) {
    auto* control = dynamic_cast<TControl*>(component.get());
    if (control == nullptr || !control->Visible()) continue;
    if (auto* graphic = dynamic_cast<GraphicControl*>(control->Peer())) graphic->Paint(dc);
  }
  EndPaint(handle_, &paint);
}

LRESULT CALLBACK FormWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->handle_ = window;
    WindowMap<FormWindow>::Add(window, self);
  }
  FormWindow* self = FromHandle(window);
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  const LRESULT result = self->OnMessage(message, wParam, lParam);
  // A handle may be reused once its window is gone.
  if (message == WM_NCDESTROY) WindowMap<FormWindow>::Remove(window);
  // Input sent from another thread (a tool driving the program) may have changed what a
  // waiting loop checks: make it look again.
  if (InSendMessage()) self->backend_.Wake();
  return result;
}

LRESULT FormWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        Guarded([this] { form_.UserDeactivated(); });
      } else if (!form_.Enabled()) {
        // A modal form or a message box is up: it comes forward and keeps the keyboard.
        BringEnabledPopupForward(backend_.ApplicationWindow());
      } else if (HIWORD(wParam) == 0) {  // not while minimised
        Guarded([this] {
          form_.UserActivated();
          SyncFocus();
        });
      }
      return 0;  // the focus is the core's, not DefWindowProc's
    case WM_CLOSE:
      Guarded([this] { form_.UserClose(); });
      return 0;
    case WM_MOVE:
      if (!IsIconic(handle_)) {
        RECT frame{};
        GetWindowRect(handle_, &frame);
        Guarded([this, frame] { form_.UserMoved(frame.left, frame.top); });
      }
      return 0;
    case WM_COMMAND:
      if (ChildWindow* child = ChildWindow::FromHandle(reinterpret_cast<HWND>(lParam))) {
        Guarded([child, wParam] { child->Command(HIWORD(wParam)); });
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (ChildWindow* child = ChildWindow::FromHandle(reinterpret_cast<HWND>(lParam)))
        if (HBRUSH brush = child->Colors(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(handle_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush());
      return 1;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
        case SC_RESTORE: {
          // The title bar's buttons act on the application as a whole.
          sys::LRESULT result = 0;
          bool routed = false;
          Guarded([&] {
            routed =
                sys::DispatchToWindowProcedure(backend_.ApplicationWindow(), WM_SYSCOMMAND, wParam, lParam, &result);
          });
          if (routed) return result;
          break;
        }
        default:
          break;
      }
      break;
    case WM_DPICHANGED:
      return OnPixelsPerInchChanged(wParam, lParam);
    case kGetDpiScaledSizeMessage:
      return OnScaledSizeQuery(wParam, lParam);
    case WM_QUERYENDSESSION:
      return TRUE;  // a log-off is never blocked
    default:
      break;
  }
  return DefWindowProcA(handle_, message, wParam, lParam);
}

}  // namespace tk::win32
