#include "toolkit/core/timer.h"

#include <string_view>

#include "toolkit/core/application.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/layout.h"

namespace tk {

TTimer::~TTimer() {
  if (!running_) return;
  if (Application) Application->GetBackend().StopTimer(*this);
  if (OnRunningChange) OnRunningChange(false);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (loading_ || !Application) return;
  Backend& backend = Application->GetBackend();
  const bool wasRunning = running_;
  if (running_) {
    backend.StopTimer(*this);
    running_ = false;
  }
  bool refused = false;
  if (enabled_ && interval_ != 0 && OnTimer) {
    running_ = backend.StartTimer(*this);
    // A timer that could not be had stays disabled: enabling it again tries again, and
    // the handlers never see a countdown that cannot tick.
    refused = !running_;
    if (refused) enabled_ = false;
  }
  // Told before the refusal is raised, so a timer that stopped for a new interval and could
  // not start again is seen to have stopped.
  if (running_ != wasRunning && OnRunningChange) OnRunningChange(running_);
  if (refused) throw EOutOfResources(kNoTimers);
}

void TTimer::Loaded() { UpdateTimer(); }

void TTimer::Tick() {
  Application->Dispatch([this] {
    if (enabled_ && OnTimer) OnTimer(this);
  });
}

bool TTimer::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Enabled") {
    enabled_ = value.AsBool(name);
  } else if (name == "OnTimer") {
    OnTimer = BindHandler(name, value, THandlerKind::Timer);
  } else if (name == "Interval") {
    if (value.AsInt(name) < 0) ThrowBadProperty(name, "negative interval");
    interval_ = static_cast<unsigned>(value.AsInt(name));
  } else {
    return TComponent::SetLayoutProperty(name, value);
  }
  return true;
}

}  // namespace tk
