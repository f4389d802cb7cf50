// A form shown modally: the other forms disabled meanwhile, a message loop of its own until a
// modal result is set, and the active window given back afterwards.
#include <vector>

#include "toolkit/core/form.h"

#include "toolkit/core/application.h"
#include "toolkit/core/exception.h"

namespace tk {

int TForm::ShowModal() {
  if (visible_) throw EInvalidOperation(kCannotMakeVisibleModal);
  TForm* previous = Application->ActiveForm();
  std::vector<TForm*> disabled;
  for (TForm* form : Application->Forms()) {
    if (form != this && form->Enabled()) {
      form->SetEnabled(false);
      disabled.push_back(form);
    }
  }
  modal_ = true;
  struct Restore {
    TForm* self;
    std::vector<TForm*>& disabled;
    TForm* previous;
    ~Restore() {
      const bool wasActive = self->IsActiveWindow();
      self->modal_ = false;
      self->Hide();
      for (TForm* form : disabled) form->SetEnabled(true);
      if (wasActive && previous) previous->Activate();
    }
  } restore{this, disabled, previous};

  Show();
  modalResult_ = mrNone;
  Application->ProcessMessagesUntil([this] { return modalResult_ != mrNone || Application->Terminated(); });
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  return modalResult_;
}

}  // namespace tk
