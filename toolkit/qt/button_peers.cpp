// The peers of the push button, the flat speed button and the check box. Each reports a click
// to the core, which runs the handler (and toggles the check box); none acts on its own. The
// default-button frame is drawn where the core's form says it belongs.
#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <memory>
#include <string>

#include "toolkit/core/buttons.h"
#include "toolkit/core/form.h"
#include "toolkit/qt/peers.h"
#include "toolkit/qt/qt_backend.h"

namespace tk::qt {

namespace {

// "&" in a caption is shown as it stands: a Qt mnemonic would be a shortcut of its own.
QString PlainCaption(const std::string& caption) { return ToQ(caption).replace("&", "&&"); }

class ButtonPeer : public ControlPeerBase {
 public:
  ButtonPeer(TButton& button, QWidget* parent) : ControlPeerBase(button, new QPushButton(parent)), button_(button) {
    auto* widget = static_cast<QPushButton*>(widget_.data());
    // Enter is the core's to give to a button; auto-default would let Qt press one itself.
    // The frame is set by MirrorDefaultFrames alone, from the core's focus.
    widget->setAutoDefault(false);
    QObject::connect(widget, &QPushButton::clicked, widget, [this] { Dispatch([this] { button_.UserClick(); }); });
  }

 protected:
  void UpdateOwn(TProperty property) override {
    auto* widget = static_cast<QPushButton*>(widget_.data());
    if (property == TProperty::Caption) widget->setText(PlainCaption(button_.Caption()));
    // Which button is the form's default one depends on each button's flag and state.
    const bool decidesDefault =
        property == TProperty::Default || property == TProperty::Enabled || property == TProperty::Visible;
    if (decidesDefault && button_.OwnerForm()) MirrorDefaultFrames(*button_.OwnerForm());
  }

 private:
  TButton& button_;
};

class SpeedButtonPeer : public ControlPeerBase {
 public:
  SpeedButtonPeer(TSpeedButton& button, QWidget* parent)
      : ControlPeerBase(button, new QToolButton(parent)), button_(button) {
    auto* widget = static_cast<QToolButton*>(widget_.data());
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Flat: no frame until the mouse is over it.
    widget->setAutoRaise(button.Flat());
    QObject::connect(widget, &QToolButton::clicked, widget, [this] { Dispatch([this] { button_.UserClick(); }); });
  }

 protected:
  void UpdateOwn(TProperty property) override {
    auto* widget = static_cast<QToolButton*>(widget_.data());
    if (property == TProperty::Caption) widget->setText(PlainCaption(button_.Caption()));
  }

 private:
  TSpeedButton& button_;
};

// A check box that never changes its own state: a click is reported, and the core's new
// state comes back as an update.
class CheckWidget : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {}
};

class CheckBoxPeer : public ControlPeerBase {
 public:
  CheckBoxPeer(TCheckBox& box, QWidget* parent) : ControlPeerBase(box, new CheckWidget(parent)), box_(box) {
    auto* widget = static_cast<QCheckBox*>(widget_.data());
    QObject::connect(widget, &QCheckBox::clicked, widget, [this] { Dispatch([this] { box_.UserClick(); }); });
  }

 protected:
  void UpdateOwn(TProperty property) override {
    auto* widget = static_cast<QCheckBox*>(widget_.data());
    if (property == TProperty::Caption) widget->setText(PlainCaption(box_.Caption()));
    if (property == TProperty::Checked) {
      const QSignalBlocker quiet(widget);
      widget->setChecked(box_.Checked());
    }
  }

 private:
  TCheckBox& box_;
};

}  // namespace

void MirrorDefaultFrames(const TForm& form) {
  for (const auto& component : form.Components()) {
    const auto* button = dynamic_cast<const TButton*>(component.get());
    // Only the look: Enter never reaches Qt's buttons (the input filter takes it), so a
    // default QPushButton cannot press itself.
    if (auto* widget = button ? qobject_cast<QPushButton*>(QtBackend::WidgetOf(*button)) : nullptr)
      widget->setDefault(form.WearsDefaultFrame(*button));
  }
}

std::unique_ptr<ControlPeer> MakeButtonPeer(TControl& control, QWidget* parent) {
  return MakeMirrored<ButtonPeer, TButton>(control, parent);
}

std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TControl& control, QWidget* parent) {
  return MakeMirrored<SpeedButtonPeer, TSpeedButton>(control, parent);
}

std::unique_ptr<ControlPeer> MakeCheckBoxPeer(TControl& control, QWidget* parent) {
  return MakeMirrored<CheckBoxPeer, TCheckBox>(control, parent);
}

}  // namespace tk::qt
