// Push buttons, the flat speed button, and the check box.
#pragma once

#include "toolkit/core/controls.h"

namespace tk {

class TButton : public TWinControl {
 public:
  bool Default() const { return default_; }
  bool Cancel() const { return cancel_; }
  int ModalResult() const { return modalResult_; }
  bool IsPushButton() const override { return true; }
  void Click() override;
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};

// A flat tool button: clickable with the mouse, never takes the keyboard focus.
class TSpeedButton : public TControl {
 public:
  bool Flat() const { return flat_; }
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

 private:
  bool flat_ = false;
};

class TCheckBox : public TWinControl {
 public:
  bool Checked() const { return checked_; }
  // A different state runs OnClick at once; the same state runs nothing, and neither does
  // the stored layout.
  void SetChecked(bool checked);
  // A click toggles the box; the change of state runs OnClick.
  void Click() override;
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

 private:
  bool checked_ = false;
};

}  // namespace tk
