// The headless backend implements:
// - peers that keep no native state (the core's state is what tests read);
// - a message loop over scripted actions and timers on a virtual clock, with timer phase
//   kept and late ticks delivered once;
// - message boxes that are recorded and closed at once or by a scripted action;
// - typing, keys, clicks and closing as a user would make them.
#include "toolkit/headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "system/types.h"
#include "toolkit/core/application.h"
#include "toolkit/core/combo_box.h"
#include "toolkit/core/edit.h"
#include "toolkit/core/form.h"
#include "toolkit/core/resources.h"
#include "toolkit/core/timer.h"

namespace tk {

namespace {

// No test needs more than a few hundred virtual hours; a loop past this is a fault.
constexpr std::int64_t kClockLimitMs = 1000LL * 3600 * 1000;

class NullPeer : public ControlPeer {
 public:
  void Update(TProperty) override {}
  void Focus() override {}
};

class HeadlessFormPeer : public FormPeer {
 public:
  explicit HeadlessFormPeer(TForm& form) : form_(form) {}
  void Update(TProperty) override {}
  void Focus() override {}
  void Show(TShowCommand) override {}
  void Hide() override {}
  void Activate() override {}
  // A fixed frame: borders of 3 pixels and a title bar of 19 above the client area.
  TRect FrameBounds() const override {
    return {form_.Left(), form_.Top(), form_.ClientWidth() + 6, form_.ClientHeight() + 25};
  }

 private:
  TForm& form_;
};

}  // namespace

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

std::unique_ptr<ControlPeer> HeadlessBackend::CreateControlPeer(TControl&, TForm&) {
  return std::make_unique<NullPeer>();
}

std::unique_ptr<FormPeer> HeadlessBackend::CreateFormPeer(TForm& form) {
  return std::make_unique<HeadlessFormPeer>(form);
}

sys::HWND HeadlessBackend::CreateApplicationWindow(const std::string& title) {
  title_ = title;
  return &windowToken_;
}

std::optional<std::string> HeadlessBackend::FindResource(std::string_view name) {
  auto it = resources_.find(name);
  if (it != resources_.end()) return it->second;
  return FindRegisteredResource(name);
}

void HeadlessBackend::At(double seconds, std::function<void()> action) {
  const auto ms = std::llround(seconds * 1000.0);
  scripted_.emplace(std::make_pair(ms, sequence_++), std::move(action));
}

void HeadlessBackend::After(double seconds, std::function<void()> action) { At(Now() + seconds, std::move(action)); }

bool HeadlessBackend::Step(std::int64_t limitMs) {
  auto script = scripted_.begin();
  const RunningTimer* next = nullptr;
  for (const auto& [timer, entry] : timers_)
    if (!next || entry.dueMs < next->dueMs || (entry.dueMs == next->dueMs && entry.order < next->order)) next = &entry;
  const std::int64_t scriptAt =
      script != scripted_.end() ? script->first.first : std::numeric_limits<std::int64_t>::max();
  const std::int64_t timerAt = next ? next->dueMs : std::numeric_limits<std::int64_t>::max();
  const std::int64_t at = std::min(scriptAt, timerAt);
  if (at == std::numeric_limits<std::int64_t>::max() || at > limitMs) return false;
  if (at > kClockLimitMs) throw std::runtime_error("headless clock ran past its limit: a loop never ends");
  if (at > nowMs_) nowMs_ = at;

  // At the same moment, scripted input goes before a tick.
  if (scriptAt <= timerAt) {
    auto action = std::move(script->second);
    scripted_.erase(script);
    action();
    return true;
  }
  // A tick that is late is delivered once; the next one keeps the timer's phase.
  TTimer* timer = next->timer;
  RunningTimer& entry = timers_.at(timer);
  while (entry.dueMs <= nowMs_) entry.dueMs += entry.intervalMs;
  timer->Tick();
  return true;
}

void HeadlessBackend::ProcessMessagesUntil(const std::function<bool()>& done) {
  while (!done())
    if (!Step(std::numeric_limits<std::int64_t>::max())) return;
}

void HeadlessBackend::RunFor(double seconds) {
  const std::int64_t limit = nowMs_ + std::llround(seconds * 1000.0);
  while (Step(limit)) {
  }
  nowMs_ = limit;
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
  const std::int64_t limit = nowMs_ + std::llround(maxSeconds * 1000.0);
  while (!condition())
    if (!Step(limit)) return condition();
  return true;
}

bool HeadlessBackend::StartTimer(TTimer& timer) {
  if (static_cast<int>(timers_.size()) >= timersAvailable) return false;
  const std::int64_t interval = timer.Interval();
  timers_[&timer] = RunningTimer{&timer, nowMs_ + interval, interval, sequence_++};
  return true;
}

void HeadlessBackend::StopTimer(TTimer& timer) { timers_.erase(&timer); }

int HeadlessBackend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  const std::size_t index = boxes_.size();
  boxes_.push_back({text, caption, flags, nowMs_, -1});
  if (autoCloseMessageBoxes) {
    boxes_[index].closedAtMs = nowMs_;
    return sys::kIdOk;
  }
  ++openBoxes_;
  ProcessMessagesUntil([&] { return boxes_[index].closedAtMs >= 0; });
  --openBoxes_;
  if (boxes_[index].closedAtMs < 0) throw std::runtime_error("message box left open with nothing left to happen");
  return sys::kIdOk;
}

void HeadlessBackend::CloseMessageBox() {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    if (it->closedAtMs < 0) {
      it->closedAtMs = nowMs_;
      return;
    }
  }
}

TForm* HeadlessBackend::ActiveForm() const { return Application ? Application->ActiveForm() : nullptr; }

void HeadlessBackend::Type(const std::string& text) {
  for (char ch : text) {
    TForm* form = ActiveForm();
    auto* edit = form ? dynamic_cast<TEdit*>(form->FocusedControl()) : nullptr;
    if (!edit) return;
    int caret = 0;
    if (auto typed = edit->TextAfterTyping(std::string(1, ch), &caret)) edit->UserEdited(*typed, caret, 0);
  }
}

void HeadlessBackend::Backspace() {
  TForm* form = ActiveForm();
  auto* edit = form ? dynamic_cast<TEdit*>(form->FocusedControl()) : nullptr;
  if (!edit || edit->ReadOnly()) return;
  std::string text = edit->Text();
  int start = edit->SelStart();
  int length = edit->SelLength();
  if (length == 0) {
    if (start == 0) return;
    --start;
    length = 1;
  }
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
  edit->UserEdited(text, start, 0);
}

void HeadlessBackend::PressKey(TKey key, TShiftState shift) {
  TForm* form = ActiveForm();
  if (!form) return;
  if (form->UserKey(key, shift)) return;
  // What the native controls do with the keys the toolkit leaves them.
  auto* combo = dynamic_cast<TComboBox*>(form->FocusedControl());
  if (combo && (key == TKey::Up || key == TKey::Down)) {
    const int last = static_cast<int>(combo->Items().size()) - 1;
    const int index = std::clamp(combo->ItemIndex() + (key == TKey::Down ? 1 : -1), 0, last);
    combo->UserSelected(index);
  }
}

void HeadlessBackend::Click(TControl& control) {
  control.UserClick();
  // A click into a field places the caret (here: at the end), dropping any selection.
  if (auto* edit = dynamic_cast<TEdit*>(&control); edit && edit->Focused())
    edit->UserSelected(static_cast<int>(edit->Text().size()), 0);
}

void HeadlessBackend::Pick(TComboBox& combo, int index) {
  combo.UserClick();
  combo.UserSelected(index);
}

void HeadlessBackend::CloseWindow(TForm& form) { form.UserClose(); }

}  // namespace tk
