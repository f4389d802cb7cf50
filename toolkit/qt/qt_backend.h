// The Qt 6 Widgets backend: plain top-level QWidgets for the forms, native widgets for the
// controls, Qt's event loop and timers, QMessageBox. A QApplication must exist before it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "toolkit/core/backend.h"

class QObject;
class QTimer;
class QWidget;

namespace tk {

namespace qt {
class InputFilter;
}

class QtBackend : public Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  // The native widget of a control or form; nullptr when it has no Qt peer.
  static QWidget* WidgetOf(const TControl& control);

  // When set, message boxes go here instead of a modal QMessageBox (tests): it gets the text,
  // the caption and the flags and returns the button pressed.
  std::function<int(const std::string& text, const std::string& caption, unsigned flags)> messageBoxHook;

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

  const std::string& ApplicationTitle() const { return title_; }

 private:
  std::unique_ptr<qt::InputFilter> inputFilter_;
  // Parent of the running QTimers, so none outlives the backend.
  std::unique_ptr<QObject> timerOwner_;
  std::map<TTimer*, QTimer*> timers_;
  std::string title_;
  // The application window has no native window on Linux: its handle is this token's address.
  int applicationWindowToken_ = 0;
};

}  // namespace tk
