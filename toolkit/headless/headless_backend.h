// The test bed: a message queue on a virtual clock, scripted input, recorded message boxes.
// When nothing is queued, the loop jumps the clock to the next due timer or scripted event,
// so hours of countdown run in milliseconds.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/core/backend.h"

namespace tk {

class TEdit;
class TComboBox;

struct RecordedMessageBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  std::int64_t openedAtMs = 0;
  std::int64_t closedAtMs = -1;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // --- the clock and the loop, as a test drives them -----------------------------------
  std::int64_t NowMs() const { return nowMs_; }
  double Now() const { return static_cast<double>(nowMs_) / 1000.0; }
  // Runs `action` from the message loop at the virtual time (seconds since the test began).
  void At(double seconds, std::function<void()> action);
  void After(double seconds, std::function<void()> action);
  // The system is busy: the clock moves on without any message being processed.
  void Stall(double seconds) { nowMs_ += std::llround(seconds * 1000.0); }
  // Processes everything due up to now + seconds, then sets the clock there.
  void RunFor(double seconds);
  // Processes messages until the condition holds; false when it did not within maxSeconds.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds = 3600.0);

  // --- scripted input, delivered at once through the core's input entry points ---------
  // Types into the focused field of the active window, each character one keystroke (one
  // change of the text each), as the native field takes it (MaxLength, ReadOnly).
  void Type(const std::string& text);
  void Backspace();
  void PressKey(TKey key, TShiftState shift = {});
  void Click(TControl& control);
  void Pick(TComboBox& combo, int index);
  void CloseWindow(TForm& form);

  // --- message boxes ---------------------------------------------------------------------
  const std::vector<RecordedMessageBox>& MessageBoxes() const { return boxes_; }
  // True: a box closes with OK as soon as it opens. False: it stays open (messages keep
  // flowing) until CloseMessageBox() runs from a scripted action.
  bool autoCloseMessageBoxes = true;
  void CloseMessageBox();
  bool MessageBoxOpen() const { return openBoxes_ > 0; }

  // --- platform facts a test can set -----------------------------------------------------
  int timersAvailable = 1000;
  TShowCommand showCommand = TShowCommand::Normal;
  TRect screen{0, 0, 1024, 768};
  int pixelsPerInch = 96;
  void SetResource(const std::string& name, const std::string& text) { resources_[name] = text; }

  // --- Backend ---------------------------------------------------------------------------
  std::unique_ptr<ControlPeer> CreateControlPeer(TControl& control, TForm& form) override;
  std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) override;
  sys::HWND CreateApplicationWindow(const std::string& title) override;
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  void ProcessMessagesUntil(const std::function<bool()>& done) override;
  void Wake() override {}
  bool StartTimer(TTimer& timer) override;
  void StopTimer(TTimer& timer) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> FindResource(std::string_view name) override;
  TShowCommand StartupShowCommand() override { return showCommand; }
  TRect ScreenBounds() override { return screen; }
  int ScreenPixelsPerInch() override { return pixelsPerInch; }

  const std::string& ApplicationTitle() const { return title_; }

 private:
  struct RunningTimer {
    TTimer* timer;
    std::int64_t dueMs;
    std::int64_t intervalMs;
    std::uint64_t order;
  };
  // Delivers the next message; false when nothing is left at or before the limit.
  bool Step(std::int64_t limitMs);
  TForm* ActiveForm() const;

  std::int64_t nowMs_ = 0;
  std::uint64_t sequence_ = 0;
  std::multimap<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> scripted_;
  std::map<TTimer*, RunningTimer> timers_;
  std::vector<RecordedMessageBox> boxes_;
  int openBoxes_ = 0;
  std::map<std::string, std::string, std::less<>> resources_;
  std::string title_;
  int windowToken_ = 0;
};

}  // namespace tk
