/*
 * Turns clicks and layout properties into button and check box state. Each layout reader handles
 * its own names and passes the rest to its base class. Clicks, code and layout all change a check
 * box through SetChecked.
 */
#include "toolkit/core/buttons.h"

#include <string_view>

#include "toolkit/core/form.h"
#include "toolkit/core/layout.h"

namespace tk {

void TButton::Click() {
  // The form has its result before OnClick runs; 0 leaves the form's result alone.
  if (modalResult_ != 0 && form_) form_->SetModalResult(modalResult_);
  TControl::Click();
}

bool TButton::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Default") {
    default_ = value.AsBool(name);
    Changed(TProperty::Default);
  } else if (name == "Cancel") {
    cancel_ = value.AsBool(name);
  } else if (name == "ModalResult") {
    modalResult_ = value.AsInt(name);
  } else {
    return TWinControl::SetLayoutProperty(name, value);
  }
  return true;
}

bool TSpeedButton::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Flat") {
    flat_ = value.AsBool(name);
    return true;
  }
  return TControl::SetLayoutProperty(name, value);
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(TProperty::Checked);
  // The qualified call runs OnClick without going through the override below, which would toggle
  // the box again.
  if (!loading_) TControl::Click();
}

void TCheckBox::Click() { SetChecked(!checked_); }

bool TCheckBox::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Checked") {
    SetChecked(value.AsBool(name));
  } else if (name == "State") {
    // Any identifier but cbChecked clears the box.
    SetChecked(value.AsIdentifier(name) == "cbChecked");
  } else {
    return TWinControl::SetLayoutProperty(name, value);
  }
  return true;
}

}  // namespace tk
