// A form: its components and published handlers, its native window made on first need, and
// showing, hiding, closing and activation, as the user or the program asks for them.
#include "toolkit/core/form.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/core/application.h"

namespace tk {

// Starts hidden: ShowModal refuses a form whose visible_ is set, and Hide does nothing until Show
// has set it.
TForm::TForm() { visible_ = false; }

TForm::~TForm() {
  // Controls go before the form's own peer, which owns their native widgets.
  activeControl_ = focusedControl_ = nullptr;
  components_.clear();
}

void TForm::PublishHandler(const std::string& name, THandlerKind kind, TNotifyEvent handler) {
  handlers_[name] = PublishedHandler{kind, std::move(handler)};
}

// A name published with an empty handler is treated like one never published.
const TForm::PublishedHandler* TForm::FindHandler(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() || !it->second.Handler ? nullptr : &it->second;
}

TComponent* TForm::FindComponent(std::string_view name) const {
  for (const auto& c : components_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

void TForm::HandleNeeded() {
  if (formPeer_) return;
  Backend& backend = Application->GetBackend();
  auto peer = backend.CreateFormPeer(*this);
  // The raw pointer is taken before the move, since AttachPeer receives the ownership. The form's
  // peer comes first because each control's peer is made for a control on this form.
  formPeer_ = peer.get();
  AttachPeer(std::move(peer));
  for (const auto& c : components_)
    if (auto* control = dynamic_cast<TControl*>(c.get()))
      control->AttachPeer(backend.CreateControlPeer(*control, *this));
}

bool TForm::IsActiveWindow() const { return Application && Application->ActiveForm() == this; }

void TForm::SetEnabled(bool enabled) { TControl::SetEnabled(enabled); }

void TForm::CenterOnScreen() {
  const TRect screen = Application->GetBackend().ScreenBounds();
  const TRect frame = formPeer_ ? formPeer_->FrameBounds() : TRect{0, 0, bounds_.Width, bounds_.Height};
  // The frame is centred by its outer size, and max keeps an oversized one from starting off the
  // screen: on a width of 1920, a frame of 800 gets 560, while one of 2000 would get -40 and gets
  // 0.
  const int left = std::max(0, (screen.Width - frame.Width) / 2);
  const int top = std::max(0, (screen.Height - frame.Height) / 2);
  SetBounds({screen.Left + left, screen.Top + top, bounds_.Width, bounds_.Height});
}

void TForm::Show(TShowCommand command) {
  if (visible_ && hasBeenShown_) {
    Activate();
    return;
  }
  HandleNeeded();
  visible_ = true;
  if (OnShow) OnShow(this);
  // Centring comes after OnShow, so a size set by the handler counts, and happens once, so later
  // showings keep the place the user chose.
  if (!hasBeenShown_ && position_ == TPosition::ScreenCenter) CenterOnScreen();
  hasBeenShown_ = true;
  if (formPeer_) formPeer_->Show(command);
  if (command != TShowCommand::Minimized) Activate();
}

void TForm::Hide() {
  if (!visible_) return;
  visible_ = false;
  if (formPeer_) formPeer_->Hide();
  if (IsActiveWindow()) Application->SetActiveForm(nullptr);
}

void TForm::Close() {
  // A modal form is not hidden here: the result ends the loop in ShowModal, whose cleanup hides
  // the form and enables the others again.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  Hide();
  if (Application->MainForm() == this) Application->Terminate();
}

void TForm::Activate() {
  if (!visible_ || !enabled_) return;
  if (formPeer_) formPeer_->Activate();
  UserActivated();
}

void TForm::UserActivated() {
  Application->SetActiveForm(this);
  // The remembered control may have been disabled or hidden since. With nothing focusable the
  // target is nullptr, and the form itself takes the focus.
  TWinControl* target = activeControl_ && activeControl_->CanFocus() ? activeControl_ : FirstFocusable();
  activeControl_ = target;
  SetFocusedControl(target, TFocusReason::Activation);
}

void TForm::UserDeactivated() {
  // Only the active form clears the record, so a report that comes after another form became
  // active does not undo that.
  if (IsActiveWindow()) Application->SetActiveForm(nullptr);
}

void TForm::UserMoved(int left, int top) {
  bounds_.Left = left;
  bounds_.Top = top;
}

void TForm::UserClose() {
  Application->Dispatch([this] {
    // Forms disabled while another is shown modally ignore the user's close request.
    if (!enabled_) return;
    Close();
  });
}

}  // namespace tk
