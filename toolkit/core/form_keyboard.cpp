// A form's focus and keys: which control has the focus, the tab order, the default and cancel
// buttons, and the keys the form handles before its controls see them.
#include "toolkit/core/form.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "toolkit/core/application.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/exception.h"

namespace tk {

// Puts the focus on a control, or on the form's own window when control is nullptr. Callers make
// sure first that the form is the active window.
void TForm::SetFocusedControl(TWinControl* control, TFocusReason reason) {
  if (focusedControl_ == control) return;
  // Recorded before DoEnter, so whatever the control's entry code asks of the form, such as
  // WearsDefaultFrame, is answered for the new focus.
  focusedControl_ = control;
  if (control) {
    control->DoEnter(reason);
    if (control->Peer()) control->Peer()->Focus();
  } else if (formPeer_) {
    formPeer_->Focus();
  }
}

void TForm::RequestFocus(TWinControl* control) {
  if (!control->CanFocus()) throw EInvalidOperation(kCannotFocus);
  // Set before Activate, which reaches UserActivated and focuses whatever activeControl_ holds.
  activeControl_ = control;
  if (IsActiveWindow()) {
    SetFocusedControl(control, TFocusReason::Code);
    return;
  }
  if (!visible_ || !enabled_) throw EInvalidOperation(kCannotFocus);
  Activate();
}

// On an inactive form the choice is only remembered; UserActivated applies it when the form
// becomes active.
void TForm::FocusControl(TWinControl* control, TFocusReason reason) {
  activeControl_ = control;
  if (IsActiveWindow()) SetFocusedControl(control, reason);
}

void TForm::DropFocus(TWinControl* control) {
  // The two pointers are tested separately, because on an inactive form the active control need
  // not be the focused one.
  if (activeControl_ == control) activeControl_ = nullptr;
  if (focusedControl_ == control) SetFocusedControl(nullptr, TFocusReason::Code);
}

// The search follows the order of the layout, not the tab order, and runs anew at each call, so
// disabling one default button hands Enter to the next.
TButton* TForm::DefaultButton() const {
  for (const auto& c : components_) {
    auto* button = dynamic_cast<TButton*>(c.get());
    if (button && button->Default() && button->Visible() && button->Enabled()) return button;
  }
  return nullptr;
}

bool TForm::WearsDefaultFrame(const TButton& button) const {
  if (focusedControl_ != nullptr && focusedControl_->IsPushButton()) return focusedControl_ == &button;
  return button.Default();
}

std::vector<TWinControl*> TForm::TabList(bool tabStopsOnly) const {
  std::vector<TWinControl*> list;
  for (const auto& c : components_) {
    auto* control = dynamic_cast<TWinControl*>(c.get());
    if (control && control->CanFocus() && (!tabStopsOnly || control->TabStop())) list.push_back(control);
  }
  // The sort must be stable: controls with equal TabOrder keep their layout order. Orders 1, 0, 1
  // give the second control, then the first, then the third.
  std::stable_sort(list.begin(), list.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return list;
}

TWinControl* TForm::FirstFocusable() const {
  const auto list = TabList(true);
  return list.empty() ? nullptr : list.front();
}

void TForm::SelectNext(bool forward, bool tabStopsOnly) {
  const auto list = TabList(tabStopsOnly);
  if (list.empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  // find gives the end, and so index n, when the focus is on the form itself or on a control
  // outside the list. The next line then picks a start from which one step lands on the first or
  // the last entry.
  std::ptrdiff_t index = std::find(list.begin(), list.end(), focusedControl_) - list.begin();
  if (index == n) index = forward ? -1 : n;
  // Adding n before the second % is needed because % keeps the sign in C++. With three controls,
  // forward from 2 gives 3 % 3 = 0, and backward from 0 gives -1, then 2.
  index = ((forward ? index + 1 : index - 1) % n + n) % n;
  FocusControl(list[static_cast<std::size_t>(index)], TFocusReason::Keyboard);
}

bool TForm::UserKey(TKey key, TShiftState shift) {
  bool used = false;
  Application->Dispatch([&] {
    if (!enabled_ || !visible_) return;
    TWinControl* focused = focusedControl_;
    switch (key) {
      case TKey::Tab:
        if (shift.Ctrl || shift.Alt) return;
        SelectNext(!shift.Shift, true);
        used = true;
        return;
      case TKey::Left:
      case TKey::Right:
      case TKey::Up:
      case TKey::Down:
        // A control that uses the arrows itself, such as an edit field, keeps them, and the key is
        // reported as unused.
        if (focused && focused->WantsArrows()) return;
        // Unlike Tab, the arrows also reach controls that are not tab stops.
        SelectNext(key == TKey::Right || key == TKey::Down, false);
        used = true;
        return;
      case TKey::Enter:
        if (!shift.None()) return;
        // Plain Enter counts as used even when no button is there to take it, whereas Escape below
        // is used only if a cancel button is found.
        used = true;
        if (focused && focused->IsPushButton()) {
          focused->Click();
          return;
        }
        if (TButton* button = DefaultButton()) button->Click();
        return;
      case TKey::Escape:
        if (!shift.None()) return;
        for (const auto& c : components_) {
          auto* button = dynamic_cast<TButton*>(c.get());
          if (button && button->Cancel() && button->Visible() && button->Enabled()) {
            used = true;
            button->Click();
            return;
          }
        }
        return;
      case TKey::Space:
        // Alt+Space is the window menu's key, the platform's and never a button's.
        if (shift.Alt) return;
        // Space also clicks a focused check box, which Enter does not do.
        if (focused && (focused->IsPushButton() || dynamic_cast<TCheckBox*>(focused))) {
          used = true;
          focused->Click();
        }
        return;
      case TKey::F4:
        if (shift.Alt && !shift.Ctrl && !shift.Shift) {
          used = true;
          UserClose();
        }
        return;
      case TKey::Other:
        return;
    }
  });
  return used;
}

}  // namespace tk
