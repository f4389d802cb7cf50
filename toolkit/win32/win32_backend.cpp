// The Win32 backend's factory and the backend object:
// - CreateWin32Backend: common controls (version 6 through the manifest), window classes;
// - the peer factory, one native kind per control class of the core;
// - the native focus moves the core asks for;
// - Guarded: no exception crosses a window procedure.
// The loop, timers, the application window, the forms, the controls and the platform's facts
// each have a file of their own.
#include "toolkit/win32/win32_backend.h"

#include <stdexcept>

#include "toolkit/core/application.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/combo_box.h"
#include "toolkit/core/edit.h"
#include "toolkit/core/static.h"
#include "toolkit/win32/appearance.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"

namespace tk {

std::unique_ptr<Backend> CreateWin32Backend() { return std::make_unique<win32::Win32Backend>(); }

namespace win32 {

namespace {
Win32Backend* instance = nullptr;
}  // namespace

Win32Backend::Win32Backend() : module_(GetModuleHandleA(nullptr)), appearance_(std::make_unique<Appearance>()) {
  if (instance != nullptr) throw std::logic_error("only one Win32 backend per process");
  // The manifest asks for version 6 of the common controls; their classes are registered here.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterApplicationWindowClass(module_);
  RegisterTimerWindowClass(module_);
  RegisterSpeedButtonClass(module_);
  timerWindow_ = CreateTimerWindow(module_);
  if (timerWindow_ == nullptr) throw std::runtime_error("cannot create the timer window");
  instance = this;
}

Win32Backend::~Win32Backend() {
  for (const auto& [id, timer] : timers_) KillTimer(timerWindow_, id);
  if (applicationWindow_ != nullptr) DestroyWindow(applicationWindow_);
  DestroyWindow(timerWindow_);
  instance = nullptr;
}

Win32Backend& Win32Backend::Instance() {
  if (instance == nullptr) throw std::logic_error("no Win32 backend");
  return *instance;
}

std::unique_ptr<FormPeer> Win32Backend::CreateFormPeer(TForm& form) {
  return std::make_unique<FormWindow>(form, *this);
}

std::unique_ptr<ControlPeer> Win32Backend::CreateControlPeer(TControl& control, TForm& form) {
  auto* window = dynamic_cast<FormWindow*>(form.Peer());
  if (window == nullptr) throw std::logic_error("a control's form has no window");
  if (dynamic_cast<TEdit*>(&control)) return MakeEditPeer(control, *window);
  if (dynamic_cast<TButton*>(&control)) return MakeButtonPeer(control, *window);
  if (dynamic_cast<TCheckBox*>(&control)) return MakeCheckBoxPeer(control, *window);
  if (dynamic_cast<TComboBox*>(&control)) return MakeComboBoxPeer(control, *window);
  if (dynamic_cast<TLabel*>(&control)) return MakeLabelPeer(control, *window);
  if (dynamic_cast<TSpeedButton*>(&control)) return MakeSpeedButtonPeer(control, *window);
  if (dynamic_cast<TBevel*>(&control)) return MakeBevelPeer(control, *window);
  if (dynamic_cast<TImage*>(&control)) return MakeImagePeer(control, *window);
  throw std::logic_error("no native control for " + control.Name());
}

void Win32Backend::SetNativeFocus(HWND window) {
  const bool outer = settingFocus_;
  settingFocus_ = true;
  if (GetFocus() != window) SetFocus(window);
  settingFocus_ = outer;
}

void Guarded(const std::function<void()>& work) {
  if (Application != nullptr) {
    Application->Dispatch(work);
    return;
  }
  // Before the application object exists, or after it has gone, nothing can report.
  try {
    work();
  } catch (...) {
  }
}

}  // namespace win32
}  // namespace tk
