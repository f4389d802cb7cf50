// The form's window and peer:
// - window flags from the border style and border icons, a fixed client size, the position
//   of the frame's top-left corner, the button-face background;
// - the close box, the window menu's Close and Alt+F4 reported to the core, which hides the
//   window when it decides to;
// - activation, deactivation and moves reported; Qt's focus kept where the core has it.
#include "toolkit/qt/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <memory>

#include "toolkit/core/application.h"
#include "toolkit/core/form.h"
#include "toolkit/qt/appearance.h"
#include "toolkit/qt/qt_backend.h"

namespace tk::qt {

namespace {

Qt::WindowFlags FlagsFor(const TForm& form) {
  Qt::WindowFlags flags = form.BorderStyle() == TBorderStyle::Dialog ? Qt::Dialog : Qt::Window;
  if (form.BorderStyle() == TBorderStyle::None) return flags | Qt::FramelessWindowHint;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (form.HasSystemMenu()) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (form.HasMinimizeBox()) flags |= Qt::WindowMinimizeButtonHint;
  if (form.HasMaximizeBox()) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

}  // namespace

FormWidget::FormWidget(TForm& form) : QWidget(nullptr, FlagsFor(form)), form_(&form) {
  setObjectName(QString::fromStdString(form.Name()));
  setAutoFillBackground(true);
}

TForm* FormOfWindow(const QWidget* widget) {
  const auto* window = widget ? dynamic_cast<const FormWidget*>(widget->window()) : nullptr;
  return window ? window->Form() : nullptr;
}

void FormWidget::MirrorFocus() {
  if (!form_) return;
  QWidget* target = this;
  if (TWinControl* control = form_->FocusedControl()) {
    QWidget* widget = QtBackend::WidgetOf(*control);
    if (widget && widget->isEnabled() && widget->isVisibleTo(this)) target = widget;
  }
  if (QApplication::focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
}

bool FormWidget::event(QEvent* event) {
  if (form_) {
    switch (event->type()) {
      case QEvent::WindowActivate:
        if (form_->Enabled()) {
          Dispatch([this] { form_->UserActivated(); });
          MirrorFocus();
        } else if (TForm* modal = Application ? Application->ModalForm() : nullptr) {
          // A disabled window is not for the user: the modal one comes forward instead.
          if (QWidget* widget = QtBackend::WidgetOf(*modal)) widget->activateWindow();
        }
        break;
      case QEvent::WindowDeactivate:
        Dispatch([this] { form_->UserDeactivated(); });
        break;
      case QEvent::Move:
        if (isVisible()) Dispatch([this] { form_->UserMoved(x(), y()); });
        break;
      default:
        break;
    }
  }
  return QWidget::event(event);
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // Whether and when the window goes is the core's decision (it hides it through the peer).
  event->ignore();
  if (form_) Dispatch([this] { form_->UserClose(); });
}

namespace {

class QtFormPeer : public FormPeer, public WidgetPeer {
 public:
  explicit QtFormPeer(TForm& form) : form_(form), widget_(new FormWidget(form)) {}

  ~QtFormPeer() override {
    if (!widget_) return;
    widget_->Detach();
    delete widget_.data();
  }

  QWidget* Widget() const override { return widget_; }

  void Update(TProperty property) override {
    if (!widget_) return;
    switch (property) {
      case TProperty::Bounds:
        widget_->setFixedSize(form_.ClientWidth(), form_.ClientHeight());
        widget_->move(form_.Left(), form_.Top());
        break;
      case TProperty::Caption:
        widget_->setWindowTitle(ToQ(form_.Caption()));
        widget_->setAccessibleName(ToQ(form_.Caption()));
        break;
      case TProperty::Enabled:
        widget_->setEnabled(form_.Enabled());
        // Disabling a window takes Qt's focus out of it; it comes back where the core has it.
        if (form_.Enabled() && widget_->isActiveWindow()) widget_->MirrorFocus();
        break;
      case TProperty::Font:
        widget_->setFont(MakeFont(form_.Font()));
        break;
      case TProperty::Color: {
        QPalette palette = widget_->palette();
        palette.setColor(QPalette::Window, MakeColor(form_.Color(), palette));
        widget_->setPalette(palette);
        break;
      }
      default:
        break;
    }
  }

  void Focus() override {
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
    // No control has the focus now: the frame goes back to the default button.
    MirrorDefaultFrames(form_);
  }

  void Show(TShowCommand command) override {
    if (!widget_) return;
    Update(TProperty::Bounds);
    switch (command) {
      case TShowCommand::Minimized:
        widget_->showMinimized();
        break;
      case TShowCommand::Maximized:
        widget_->showMaximized();
        break;
      case TShowCommand::Normal:
        if (widget_->isMinimized())
          widget_->showNormal();
        else
          widget_->show();
        break;
    }
  }

  void Hide() override {
    if (widget_) widget_->hide();
  }

  void Activate() override {
    if (!widget_) return;
    if (widget_->isMinimized()) widget_->showNormal();
    widget_->raise();
    widget_->activateWindow();
    widget_->MirrorFocus();
  }

  TRect FrameBounds() const override {
    const QMargins frame = FrameMargins();
    return {form_.Left(), form_.Top(), form_.ClientWidth() + frame.left() + frame.right(),
            form_.ClientHeight() + frame.top() + frame.bottom()};
  }

  void MirrorAll() {
    for (TProperty property :
         {TProperty::Font, TProperty::Color, TProperty::Caption, TProperty::Bounds, TProperty::Enabled})
      Update(property);
  }

 private:
  // The window manager's frame around the client area. Before a window has been on screen its
  // frame is unknown; another form's, which the same window manager drew, stands in for it.
  QMargins FrameMargins() const {
    const auto marginsOf = [](const QWidget* w) {
      const QRect outer = w->frameGeometry();
      const QRect inner = w->geometry();
      return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                      outer.bottom() - inner.bottom());
    };
    if (!widget_) return {};
    if (widget_->isVisible()) return marginsOf(widget_);
    for (QWidget* other : QApplication::topLevelWidgets()) {
      if (other == widget_ || !other->isVisible() || !dynamic_cast<FormWidget*>(other)) continue;
      const QMargins margins = marginsOf(other);
      if (!margins.isNull()) return margins;
    }
    return marginsOf(widget_);
  }

  TForm& form_;
  QPointer<FormWidget> widget_;
};

}  // namespace

std::unique_ptr<FormPeer> MakeFormPeer(TForm& form) {
  auto peer = std::make_unique<QtFormPeer>(form);
  peer->MirrorAll();
  return peer;
}

}  // namespace tk::qt
