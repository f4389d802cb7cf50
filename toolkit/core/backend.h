// What a backend provides: native peers that mirror the core's state, a message loop with
// timers, message boxes and the platform's resources. A backend decides no rule; it reports
// user input to the core's input entry points (the User* methods of the controls and forms).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "system/types.h"
#include "toolkit/core/types.h"

namespace tk {

class TControl;
class TForm;
class TTimer;

// The parts of a control's state a peer mirrors; the peer reads the new value from the
// control itself.
enum class TProperty {
  Bounds,
  Visible,
  Enabled,
  Caption,  // captions of labels, buttons, check boxes and forms; the edit's text
  ReadOnly,
  Selection,  // the edit's selection
  Checked,
  Items,
  ItemIndex,
  Font,
  Color,
  Picture,
  Default,
};

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void Update(TProperty property) = 0;
  // Gives this control the native keyboard focus (its form is the active window).
  virtual void Focus() = 0;
};

class FormPeer : public ControlPeer {
 public:
  virtual void Show(TShowCommand command) = 0;
  virtual void Hide() = 0;
  // Makes the form the active window with the keyboard focus on the form itself.
  virtual void Activate() = 0;
  // Outer size of the window for the current client size (frame and title bar included).
  virtual TRect FrameBounds() const = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual std::unique_ptr<ControlPeer> CreateControlPeer(TControl& control, TForm& form) = 0;
  virtual std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) = 0;

  // The hidden application window: a native handle for the system table's messages.
  virtual sys::HWND CreateApplicationWindow(const std::string& title) = 0;
  virtual void SetApplicationTitle(const std::string& title) = 0;

  // Processes messages one at a time until done() is true (checked before each wait).
  // The loop returns early only when nothing can ever arrive any more (the test bed).
  virtual void ProcessMessagesUntil(const std::function<bool()>& done) = 0;
  // Wakes a loop waiting in ProcessMessagesUntil so it checks its condition again.
  virtual void Wake() = 0;

  // Timers: ticks reach TTimer::Tick() from the message loop, at most one pending per timer,
  // in the phase set when the timer was started. False when no timer can be had.
  virtual bool StartTimer(TTimer& timer) = 0;
  virtual void StopTimer(TTimer& timer) = 0;

  // A modal message box owned by the application window; messages go on being processed
  // while it is open. Returns the button pressed.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;

  virtual std::optional<std::string> FindResource(std::string_view name) = 0;
  virtual TShowCommand StartupShowCommand() = 0;
  // What a form placed at the screen centre is centred on: the whole monitor (not its work
  // area) of the active window, else the primary monitor.
  virtual TRect ScreenBounds() = 0;
  virtual int ScreenPixelsPerInch() = 0;
};

}  // namespace tk
