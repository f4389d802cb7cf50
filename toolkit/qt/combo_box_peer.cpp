// The drop-down list's peer: a non-editable QComboBox whose items and selection mirror the
// core's; the user's pick is reported.
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>
#include <string>

#include "toolkit/core/combo_box.h"
#include "toolkit/qt/peers.h"

namespace tk::qt {

namespace {

class ComboBoxPeer : public ControlPeerBase {
 public:
  ComboBoxPeer(TComboBox& combo, QWidget* parent) : ControlPeerBase(combo, new QComboBox(parent)), combo_(combo) {
    auto* widget = Combo();
    widget->setEditable(false);
    widget->setMaxVisibleItems(combo.DropDownCount());
    // activated comes from the user only (a pick in the list, the arrow keys, the wheel).
    QObject::connect(widget, &QComboBox::activated, widget,
                     [this](int index) { Dispatch([this, index] { combo_.UserSelected(index); }); });
  }

 protected:
  void UpdateOwn(TProperty property) override {
    QComboBox* widget = Combo();
    const QSignalBlocker quiet(widget);
    if (property == TProperty::Items) {
      widget->clear();
      for (const std::string& item : combo_.Items()) widget->addItem(ToQ(item));
    }
    if (property == TProperty::Items || property == TProperty::ItemIndex) widget->setCurrentIndex(combo_.ItemIndex());
  }

  void UpdateAccessibleName() override { widget_->setAccessibleName(ToQ(combo_.Name())); }

 private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget_.data()); }

  TComboBox& combo_;
};

}  // namespace

std::unique_ptr<ControlPeer> MakeComboBoxPeer(TControl& control, QWidget* parent) {
  return MakeMirrored<ComboBoxPeer, TComboBox>(control, parent);
}

}  // namespace tk::qt
