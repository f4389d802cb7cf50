// The peers of the push button, the flat speed button and the check box. Each reports a click
// to the core, which runs the handler (and toggles the check box); none acts on its own.
#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "toolkit/core/Buttons.h"
#include "toolkit/qt/Peers.h"

namespace tk::qt {

namespace {

// "&" in a caption is shown as it stands: a Qt mnemonic would be a shortcut of its own.
QString PlainCaption(const std::string& caption) { return ToQ(caption).replace("&", "&&"); }

class ButtonPeer : public ControlPeerBase {
 public:
  ButtonPeer(TButton& button, QWidget* parent) : ControlPeerBase(button, new QPushButton(parent)), button_(button) {
    auto* widget = static_cast<QPushButton*>(widget_.data());
    // Enter is the core's to give to a button; auto-default would let Qt press one itself.
    widget->setAutoDefault(false);
    QObject::connect(widget, &QPushButton::clicked, widget, [this] { Dispatch([this] { button_.UserClick(); }); });
  }

 protected:
  void UpdateOwn(TProperty property) override {
    auto* widget = static_cast<QPushButton*>(widget_.data());
    if (property == TProperty::Caption) widget->setText(PlainCaption(button_.Caption()));
    // Only the look: outside a QDialog Qt gives the default button no key of its own.
    if (property == TProperty::Default) widget->setDefault(button_.Default());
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
