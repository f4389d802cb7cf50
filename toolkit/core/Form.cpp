/*
 * Builds a form from a text layout resource and then rules its life: showing, closing, modal
 * running, focus and keys. CreateFromResource parses the layout into components_, scales them to
 * the screen and runs OnCreate. Native peers are a separate step, HandleNeeded, which Show calls
 * before anything appears. Focus is kept in two fields: activeControl_ is the control that should
 * have the focus whenever the form is active, focusedControl_ the one last entered. User input
 * arrives through the User* methods; keys and close requests run inside Application->Dispatch, so
 * an exception from a handler is reported instead of leaving the message loop.
 */
#include "toolkit/core/Form.h"

#include <algorithm>

#include "toolkit/core/Application.h"
#include "toolkit/core/Buttons.h"
#include "toolkit/core/ComboBox.h"
#include "toolkit/core/Edit.h"
#include "toolkit/core/Exception.h"
#include "toolkit/core/Layout.h"
#include "toolkit/core/Static.h"
#include "toolkit/core/Timer.h"

namespace tk {

TForm::TForm() { visible_ = false; }

TForm::~TForm() {
  // Controls go before the form's own peer, which owns their native widgets.
  activeControl_ = focusedControl_ = nullptr;
  components_.clear();
}

// Publishing a name a second time replaces the earlier handler and its kind.
void TForm::PublishHandler(const std::string& name, THandlerKind kind, TNotifyEvent handler) {
  handlers_[name] = PublishedHandler{kind, std::move(handler)};
}

const TForm::PublishedHandler* TForm::FindHandler(std::string_view name) const {
  auto it = handlers_.find(name);
  // A name published with an empty function counts as not found, so a caller can invoke whatever
  // it gets back.
  return it == handlers_.end() || !it->second.Handler ? nullptr : &it->second;
}

TComponent* TForm::FindComponent(std::string_view name) const {
  for (const auto& c : components_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

// Returns null for an unknown class, which LoadLayout turns into a layout error. The new component
// has no name, form or peer yet; LoadLayout sets the first two before it reads the properties.
std::unique_ptr<TComponent> TForm::CreateComponent(const std::string& className) const {
  if (className == "TEdit") return std::make_unique<TEdit>();
  if (className == "TLabel") return std::make_unique<TLabel>();
  if (className == "TBevel") return std::make_unique<TBevel>();
  if (className == "TButton") return std::make_unique<TButton>();
  if (className == "TSpeedButton") return std::make_unique<TSpeedButton>();
  if (className == "TCheckBox") return std::make_unique<TCheckBox>();
  if (className == "TComboBox") return std::make_unique<TComboBox>();
  if (className == "TImage") return std::make_unique<TImage>();
  if (className == "TTimer") return std::make_unique<TTimer>();
  return nullptr;
}

// A missing resource or a bad layout throws to the caller; only errors from OnCreate are reported
// here.
void TForm::CreateFromResource(const std::string& resourceName) {
  Backend& backend = Application->GetBackend();
  const std::optional<std::string> text = backend.FindResource(resourceName);
  if (!text) throw ELayoutError("Resource " + resourceName + " not found");
  LoadLayout(*text);

  const int screenPpi = backend.ScreenPixelsPerInch();
  // Scaling comes before Loaded and OnCreate, so both see sizes in screen pixels. A backend that
  // reports 0 leaves the layout at its own resolution.
  if (screenPpi > 0 && screenPpi != pixelsPerInch_) ScaleTo(screenPpi);

  loading_ = false;
  // Two passes: every component has left the loading state before the first Loaded runs, so one
  // component's Loaded never meets another that is still loading.
  for (const auto& c : components_) c->loading_ = false;
  for (const auto& c : components_) c->Loaded();

  // A failing OnCreate is shown to the user, but the form stays created and usable by the
  // application.
  try {
    if (OnCreate) OnCreate(this);
  } catch (const std::exception& e) {
    Application->ShowException(e);
  }
}

void TForm::HandleNeeded() {
  if (formPeer_) return;
  Backend& backend = Application->GetBackend();
  auto peer = backend.CreateFormPeer(*this);
  // The raw pointer keeps the form-only calls (Show, Hide, FrameBounds) within reach after
  // AttachPeer takes the peer; it also marks the peers as made, so a second call does nothing.
  formPeer_ = peer.get();
  AttachPeer(std::move(peer));
  // Controls come after the form's peer. Components that are not controls, such as timers, get no
  // peer.
  for (const auto& c : components_)
    if (auto* control = dynamic_cast<TControl*>(c.get()))
      control->AttachPeer(backend.CreateControlPeer(*control, *this));
}

// Applies the parsed layout strictly: an unknown property, unknown class, duplicate name or
// unfilled field throws ELayoutError.
void TForm::LoadLayout(const std::string& text) {
  const LayoutObject root = ParseLayout(text);
  if (root.ClassName != ClassName())
    throw ELayoutError("Layout error: the layout is of class " + root.ClassName + ", not " + ClassName());
  form_ = this;
  name_ = root.Name;
  loading_ = true;
  // The form's own properties must be read before its children, which copy the form's font and
  // colour below.
  for (const auto& [property, value] : root.Properties)
    if (!SetLayoutProperty(property, value))
      throw ELayoutError("Layout error: " + root.Name + "." + property + ": unknown property");

  for (const LayoutObject& child : root.Children) {
    if (!child.Children.empty())
      throw ELayoutError("Layout error: " + child.Name + ": controls inside controls are not supported");
    if (FindComponent(child.Name)) throw ELayoutError("Layout error: " + child.Name + ": duplicate name");
    std::unique_ptr<TComponent> component = CreateComponent(child.ClassName);
    if (!component) throw ELayoutError("Layout error: " + child.Name + ": unknown class " + child.ClassName);
    component->name_ = child.Name;
    component->form_ = this;
    component->loading_ = true;
    // The form's font and colour are copied before the child's own properties are applied, so that
    // values given in the child's layout win.
    if (auto* control = dynamic_cast<TControl*>(component.get())) {
      if (control->parentFont_) control->font_ = font_;
      if (control->parentColor_) control->color_ = color_;
    }
    for (const auto& [property, value] : child.Properties)
      if (!component->SetLayoutProperty(property, value))
        throw ELayoutError("Layout error: " + child.Name + "." + property + ": unknown property");
    // The binder registered under this name receives the component and returns false if its class
    // does not fit the field. A component with no field of its name is allowed.
    auto field = fields_.find(child.Name);
    if (field != fields_.end() && !field->second(component.get()))
      throw ELayoutError("Layout error: " + child.Name + ": wrong class " + child.ClassName);
    components_.push_back(std::move(component));
  }
  // The opposite check: each registered field needs a component in the layout, or code using the
  // field would find it unset.
  for (const auto& [name, bind] : fields_)
    if (!FindComponent(name)) throw ELayoutError("Layout error: control " + name + " is missing");
}

// Names not known here go on to TControl; a false result from there becomes the unknown property
// error in LoadLayout.
bool TForm::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  // The width and height in bounds_ are the client size, without frame or title bar;
  // CenterOnScreen asks the peer for the outer size.
  if (name == "ClientWidth") {
    bounds_.Width = value.AsInt(name);
  } else if (name == "ClientHeight") {
    bounds_.Height = value.AsInt(name);
  } else if (name == "BorderStyle") {
    const std::string& s = value.AsIdentifier(name);
    if (s == "bsSingle")
      borderStyle_ = TBorderStyle::Single;
    else if (s == "bsDialog")
      borderStyle_ = TBorderStyle::Dialog;
    else if (s == "bsSizeable")
      borderStyle_ = TBorderStyle::Sizeable;
    else if (s == "bsNone")
      borderStyle_ = TBorderStyle::None;
    else
      ThrowBadProperty(name, "unknown border style " + s);
    // Properties apply in layout order, so a BorderIcons that follows can switch these boxes on
    // again.
    if (borderStyle_ == TBorderStyle::Dialog) minimizeBox_ = maximizeBox_ = false;
  } else if (name == "BorderIcons") {
    // The set replaces the defaults: an icon not listed is off. A set of biSystemMenu alone leaves
    // both boxes off.
    systemMenu_ = minimizeBox_ = maximizeBox_ = false;
    for (const std::string& icon : value.AsSet(name)) {
      if (icon == "biSystemMenu")
        systemMenu_ = true;
      else if (icon == "biMinimize")
        minimizeBox_ = true;
      else if (icon == "biMaximize")
        maximizeBox_ = true;
      else
        ThrowBadProperty(name, "unknown border icon " + icon);
    }
  } else if (name == "Position") {
    const std::string& s = value.AsIdentifier(name);
    if (s == "poScreenCenter")
      position_ = TPosition::ScreenCenter;
    else if (s == "poDesigned")
      position_ = TPosition::Designed;
    else
      ThrowBadProperty(name, "unknown position " + s);
  } else if (name == "PixelsPerInch") {
    pixelsPerInch_ = value.AsInt(name);
    // ScaleTo divides by this value, so zero must not get through.
    if (pixelsPerInch_ <= 0) ThrowBadProperty(name, "must be positive");
  } else if (name == "OnCreate") {
    OnCreate = BindHandler(name, value, THandlerKind::Create);
  } else if (name == "OnShow") {
    OnShow = BindHandler(name, value, THandlerKind::Show);
  } else if (name == "Visible") {
    // Forms are shown by the application or by Show; the stored flag is not used.
  } else {
    return TControl::SetLayoutProperty(name, value);
  }
  return true;
}

// Rounds by adding half the divisor: from 96 to 120, a width of 75 gives (9000 + 48) / 96 = 94.
// The product is taken in 64 bits so that it cannot overflow an int. The form's own left and top
// are not scaled.
void TForm::ScaleTo(int ppi) {
  const auto scale = [&](int v) {
    return static_cast<int>((static_cast<long long>(v) * ppi + pixelsPerInch_ / 2) / pixelsPerInch_);
  };
  bounds_.Width = scale(bounds_.Width);
  bounds_.Height = scale(bounds_.Height);
  font_.PixelHeight = scale(font_.PixelHeight);
  for (const auto& c : components_) {
    auto* control = dynamic_cast<TControl*>(c.get());
    if (!control) continue;
    const TRect b = control->bounds_;
    control->bounds_ = {scale(b.Left), scale(b.Top), scale(b.Width), scale(b.Height)};
    control->font_.PixelHeight = scale(control->font_.PixelHeight);
  }
  // Must come last: the lambda reads pixelsPerInch_ by reference, so setting it earlier would make
  // the scale 1.
  pixelsPerInch_ = ppi;
}

bool TForm::IsActiveWindow() const { return Application && Application->ActiveForm() == this; }

void TForm::SetEnabled(bool enabled) { TControl::SetEnabled(enabled); }

void TForm::CenterOnScreen() {
  const TRect screen = Application->GetBackend().ScreenBounds();
  // Before the peer exists the client size stands in for the outer size.
  const TRect frame = formPeer_ ? formPeer_->FrameBounds() : TRect{0, 0, bounds_.Width, bounds_.Height};
  // A 1920 wide screen and an 816 wide frame give 552. A frame larger than the screen is held at
  // its top left corner, which keeps the title bar in view.
  const int left = std::max(0, (screen.Width - frame.Width) / 2);
  const int top = std::max(0, (screen.Height - frame.Height) / 2);
  SetBounds({screen.Left + left, screen.Top + top, bounds_.Width, bounds_.Height});
}

void TForm::Show(TShowCommand command) {
  // A form already on screen is only activated; OnShow does not run again. If OnShow throws on the
  // first showing, hasBeenShown_ stays false and the next call takes the whole path.
  if (visible_ && hasBeenShown_) {
    Activate();
    return;
  }
  HandleNeeded();
  visible_ = true;
  if (OnShow) OnShow(this);
  // Centring follows OnShow, so a size changed there is taken into account. Later showings keep
  // the position the form has.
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
  // it.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  Hide();
  // Closing the main form ends the program; another form is only hidden and can be shown again.
  if (Application->MainForm() == this) Application->Terminate();
}

void TForm::Activate() {
  if (!visible_ || !enabled_) return;
  if (formPeer_) formPeer_->Activate();
  UserActivated();
}

void TForm::UserActivated() {
  Application->SetActiveForm(this);
  // The control used last gets the focus back if it can still take it, otherwise the first tab
  // stop. With neither, the target is null.
  TWinControl* target = activeControl_ && activeControl_->CanFocus() ? activeControl_ : FirstFocusable();
  activeControl_ = target;
  SetFocusedControl(target, TFocusReason::Activation);
}

void TForm::UserDeactivated() {
  // Another form may already have been recorded as active, and its entry must not be cleared.
  if (IsActiveWindow()) Application->SetActiveForm(nullptr);
}

// Writes the fields directly because the window has already moved; there is nothing to send to the
// peer.
void TForm::UserMoved(int left, int top) {
  bounds_.Left = left;
  bounds_.Top = top;
}

void TForm::SetFocusedControl(TWinControl* control, TFocusReason reason) {
  if (focusedControl_ == control) return;
  // Set before DoEnter, so a request for the same control made from there returns at once. A null
  // control puts the native focus on the form itself.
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
  // Recorded before activation, because Activate reaches UserActivated, which picks the target
  // from this field.
  activeControl_ = control;
  if (IsActiveWindow()) {
    SetFocusedControl(control, TFocusReason::Code);
    return;
  }
  if (!visible_ || !enabled_) throw EInvalidOperation(kCannotFocus);
  Activate();
}

// Unlike RequestFocus this neither throws nor activates the form: on an inactive form the control
// is only remembered.
void TForm::FocusControl(TWinControl* control, TFocusReason reason) {
  activeControl_ = control;
  if (IsActiveWindow()) SetFocusedControl(control, reason);
}

// The focus falls back to the form, not to a neighbouring control.
void TForm::DropFocus(TWinControl* control) {
  if (activeControl_ == control) activeControl_ = nullptr;
  if (focusedControl_ == control) SetFocusedControl(nullptr, TFocusReason::Code);
}

TButton* TForm::DefaultButton() const {
  for (const auto& c : components_) {
    auto* button = dynamic_cast<TButton*>(c.get());
    if (button && button->Default() && button->Visible() && button->Enabled()) return button;
  }
  return nullptr;
}

std::vector<TWinControl*> TForm::TabList(bool tabStopsOnly) const {
  std::vector<TWinControl*> list;
  for (const auto& c : components_) {
    auto* control = dynamic_cast<TWinControl*>(c.get());
    if (control && control->CanFocus() && (!tabStopsOnly || control->TabStop())) list.push_back(control);
  }
  // The stable sort keeps controls of equal TabOrder in layout order.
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
  std::ptrdiff_t index = std::find(list.begin(), list.end(), focusedControl_) - list.begin();
  // With no focused control in the list, forward starts at the first entry and backward at the
  // last.
  if (index == n) index = forward ? -1 : n;
  // Adding n before the second remainder keeps the index from going negative: with three controls,
  // back from 0 gives -1, then 2; forward from 2 gives 0.
  index = ((forward ? index + 1 : index - 1) % n + n) % n;
  FocusControl(list[static_cast<std::size_t>(index)], TFocusReason::Keyboard);
}

// Returns whether the form consumed the key. The flag is set before each Click, so the key counts
// as used even when the handler throws and Dispatch reports it.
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
        // Left unused, so that a control such as an edit can handle the arrow itself.
        if (focused && focused->WantsArrows()) return;
        SelectNext(key == TKey::Right || key == TKey::Down, false);
        used = true;
        return;
      case TKey::Enter:
        if (!shift.None()) return;
        used = true;
        // A focused push button takes precedence over the default button. Enter counts as used
        // even if there is neither.
        if (focused && focused->IsPushButton()) {
          focused->Click();
          return;
        }
        if (TButton* button = DefaultButton()) button->Click();
        return;
      case TKey::Escape:
        if (!shift.None()) return;
        // Escape is used only if a visible, enabled cancel button exists; the first in layout
        // order is clicked.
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

void TForm::UserClose() {
  Application->Dispatch([this] {
    // A form disabled by a modal form or a message box ignores the request.
    if (!enabled_) return;
    Close();
  });
}

int TForm::ShowModal() {
  if (visible_) throw EInvalidOperation(kCannotMakeVisibleModal);
  TForm* previous = Application->ActiveForm();
  std::vector<TForm*> disabled;
  for (TForm* form : Application->Forms()) {
    // Only forms enabled now are recorded, so with nested modal forms the inner one does not
    // enable what the outer one disabled.
    if (form != this && form->Enabled()) {
      form->SetEnabled(false);
      disabled.push_back(form);
    }
  }
  modal_ = true;
  // A destructor does the cleanup, so it also runs when Show or the loop throws.
  struct Restore {
    TForm* self;
    std::vector<TForm*>& disabled;
    TForm* previous;
    ~Restore() {
      // Read before Hide, which clears the active form.
      const bool wasActive = self->IsActiveWindow();
      self->modal_ = false;
      self->Hide();
      // Must precede the activation below, since Activate does nothing on a disabled form.
      for (TForm* form : disabled) form->SetEnabled(true);
      if (wasActive && previous) previous->Activate();
    }
  } restore{this, disabled, previous};

  Show();
  // Clears the result of an earlier showing, which would end the loop at once.
  modalResult_ = mrNone;
  Application->ProcessMessagesUntil([this] { return modalResult_ != mrNone || Application->Terminated(); });
  // The loop also ends when the application terminates; the caller then gets a cancel.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  return modalResult_;
}

}  // namespace tk
