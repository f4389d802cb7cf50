// The timer component: ticks are messages from the loop, one every Interval milliseconds
// while Enabled, the first one Interval after it was enabled.
#pragma once

#include <functional>

#include "toolkit/core/controls.h"

namespace tk {

class TTimer : public TComponent {
 public:
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Enabling an enabled timer changes nothing: the period does not restart. Raises
  // "Not enough timers available" when the system has no timer to give, and the timer is
  // left disabled.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned interval);

  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;
  void Loaded() override;

  // Called by the backend's loop when a tick is due.
  void Tick();

  TNotifyEvent OnTimer;
  // Runs when the system's timer behind this one really starts or stops, the timer's going
  // included; not when a start is refused, nor for a restart with a new interval.
  std::function<void(bool running)> OnRunningChange;

 private:
  void UpdateTimer();

  bool enabled_ = true;
  unsigned interval_ = 1000;
  bool running_ = false;
};

}  // namespace tk
