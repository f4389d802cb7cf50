// Inside the Win32 backend: the backend object that the window procedures and peers share.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "toolkit/core/backend.h"
#include "toolkit/win32/native.h"

namespace tk::win32 {

class Appearance;

class Win32Backend final : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  // The backend of the process (window procedures have no other way to reach it).
  static Win32Backend& Instance();

  std::unique_ptr<ControlPeer> CreateControlPeer(TControl& control, TForm& form) override;
  std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) override;
  sys::HWND CreateApplicationWindow(const std::string& title) override;
  void SetApplicationTitle(const std::string& title) override;
  void ProcessMessagesUntil(const std::function<bool()>& done) override;
  void Wake() override;
  bool StartTimer(TTimer& timer) override;
  void StopTimer(TTimer& timer) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> FindResource(std::string_view name) override;
  TShowCommand StartupShowCommand() override;
  TRect ScreenBounds() override;
  int ScreenPixelsPerInch() override;

  HINSTANCE Module() const { return module_; }
  HWND ApplicationWindow() const { return applicationWindow_; }
  Appearance& Look() const { return *appearance_; }

  // Shows the application window, which stands for the program on the taskbar, once a form
  // is on screen; minimising it hides the forms with it.
  void ShowApplicationWindow(int showCommand);

  // Moves the native keyboard focus where the core put it. A WM_SETFOCUS that arrives
  // meanwhile is the core's own doing, not user input.
  void SetNativeFocus(HWND window);
  bool SettingFocus() const { return settingFocus_; }

  // The timer window's WM_TIMER.
  void TimerMessage(UINT_PTR id);

 private:
  // Offers a key from the message loop to the core's keyboard rules; true when they used it.
  bool OfferKey(const MSG& message);

  HINSTANCE module_ = nullptr;
  HWND applicationWindow_ = nullptr;
  // A message-only window for timers and wake-ups; it exists as long as the backend.
  HWND timerWindow_ = nullptr;
  std::unique_ptr<Appearance> appearance_;
  std::map<UINT_PTR, TTimer*> timers_;
  std::map<TTimer*, UINT_PTR> timerIds_;
  UINT_PTR nextTimerId_ = 1;
  bool settingFocus_ = false;
  // The core used the space bar's last key-down: its repeats are swallowed until the key-up.
  bool spaceTaken_ = false;
};

// Window classes and procedures of the backend's own windows.
void RegisterApplicationWindowClass(HINSTANCE module);
void RegisterTimerWindowClass(HINSTANCE module);
void RegisterSpeedButtonClass(HINSTANCE module);
HWND CreateTimerWindow(HINSTANCE module);

// Runs a window procedure's work the way the toolkit runs a message's handler: whatever
// escapes is shown by the default error report, and nothing crosses into the system.
void Guarded(const std::function<void()>& work);

}  // namespace tk::win32
