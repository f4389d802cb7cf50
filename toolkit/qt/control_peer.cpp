// What every Qt control peer does the same way: owning the widget, stacking, bounds, visibility,
// enabled state, font, accessible name, and giving the focus when the core says so.
#include <QApplication>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "toolkit/core/application.h"
#include "toolkit/qt/appearance.h"
#include "toolkit/qt/peers.h"

namespace tk::qt {

namespace {

constexpr const char* kControlProperty = "moxelControl";

// Whether the keyboard focus is in the widget or in one of its children.
bool HoldsFocus(const QWidget* widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == widget || widget->isAncestorOf(focus));
}

}  // namespace

TControl* ControlOf(const QObject* widget) {
  if (!widget) return nullptr;
  return static_cast<TControl*>(widget->property(kControlProperty).value<void*>());
}

void SetControlOf(QWidget* widget, TControl* control) {
  widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control)));
}

void Dispatch(const std::function<void()>& action) {
  if (!Application) return;
  Application->Dispatch(action);
}

int BytePosition(const QString& text, int position) { return static_cast<int>(text.left(position).toUtf8().size()); }

int CharPosition(const std::string& text, int bytePosition) {
  const auto end = static_cast<std::size_t>(std::clamp(bytePosition, 0, static_cast<int>(text.size())));
  return static_cast<int>(ToQ(text.substr(0, end)).size());
}

ControlPeerBase::ControlPeerBase(TControl& control, QWidget* widget) : control_(control), widget_(widget) {
  SetControlOf(widget, &control);
  widget->setObjectName(QString::fromStdString(control.Name()));
  // Controls without a window of their own (labels, bevels, pictures, the flat button) are
  // painted on the form beneath every windowed control, whatever the order of creation: the
  // etched line above the buttons must not cover them.
  if (!control.IsFocusable()) {
    for (QObject* sibling : widget->parentWidget()->children()) {
      TControl* other = ControlOf(sibling);
      if (other && other->IsFocusable()) {
        widget->stackUnder(static_cast<QWidget*>(sibling));
        break;
      }
    }
  }
}

ControlPeerBase::~ControlPeerBase() {
  if (!widget_) return;
  // The control is being destroyed: nothing the widget does from now on may reach it.
  widget_->disconnect();
  SetControlOf(widget_, nullptr);
  delete widget_.data();
}

void ControlPeerBase::MirrorAll() {
  for (TProperty property :
       {TProperty::Font, TProperty::Color, TProperty::Items, TProperty::Caption, TProperty::ItemIndex,
        TProperty::ReadOnly, TProperty::Selection, TProperty::Checked, TProperty::Picture, TProperty::Default,
        TProperty::Enabled, TProperty::Bounds, TProperty::Visible})
    Update(property);
}

void ControlPeerBase::Update(TProperty property) {
  if (!widget_) return;
  switch (property) {
    case TProperty::Bounds:
      UpdateBounds();
      break;
    case TProperty::Visible:
    case TProperty::Enabled: {
      const bool shown = control_.Visible() && control_.Enabled();
      // Qt hands the focus of a widget it hides or disables on to the next one in its own
      // chain; the core decides where the focus goes, so the window holds it meanwhile.
      if (!shown && HoldsFocus(widget_)) widget_->window()->setFocus(Qt::OtherFocusReason);
      widget_->setEnabled(control_.Enabled());
      widget_->setVisible(control_.Visible());
      break;
    }
    case TProperty::Font:
      widget_->setFont(MakeFont(control_.Font()));
      widget_->setPalette(WithTextColor(widget_->parentWidget()->palette(), control_.Font().Color));
      break;
    case TProperty::Caption:
      UpdateAccessibleName();
      break;
    default:
      break;
  }
  UpdateOwn(property);
}

void ControlPeerBase::UpdateBounds() {
  const TRect& b = control_.Bounds();
  widget_->setGeometry(b.Left, b.Top, b.Width, b.Height);
}

void ControlPeerBase::UpdateAccessibleName() {
  const std::string& caption = control_.Caption();
  widget_->setAccessibleName(ToQ(caption.empty() ? control_.Name() : caption));
}

void ControlPeerBase::Focus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
  // The core calls this whenever its focus moves, and the default frame follows the focus.
  if (control_.OwnerForm()) MirrorDefaultFrames(*control_.OwnerForm());
}

}  // namespace tk::qt
