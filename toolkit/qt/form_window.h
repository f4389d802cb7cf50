// A form's window: a plain top-level QWidget (never a QDialog, whose keys and close box have
// rules of their own) and the peer that mirrors the form into it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "toolkit/core/backend.h"
#include "toolkit/qt/peers.h"

namespace tk {
class TForm;
}

namespace tk::qt {

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form);
  // The form it stands for; nullptr once the form is going.
  TForm* Form() const { return form_; }
  void Detach() { form_ = nullptr; }
  // Puts Qt's keyboard focus where the core has it: on the focused control, or on the
  // window itself when no control has it.
  void MirrorFocus();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TForm* form_;
};

std::unique_ptr<FormPeer> MakeFormPeer(TForm& form);

// The form that a widget belongs to, or nullptr for windows that are no form (message boxes,
// the drop-down list of a combo box).
TForm* FormOfWindow(const QWidget* widget);

}  // namespace tk::qt
