// The edit field's peer: a QLineEdit without a length limit of its own (the typing limit is a
// validator), its text, read-only state and selection mirrored from the core, the user's
// changes and caret moves reported to it.
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/core/edit.h"
#include "toolkit/qt/max_length_validator.h"
#include "toolkit/qt/peers.h"

namespace tk::qt {

namespace {

class EditWidget : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void(Qt::FocusReason)> onFocusIn;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (onFocusIn) onFocusIn(event->reason());
  }
};

class EditPeer : public ControlPeerBase {
 public:
  EditPeer(TEdit& edit, QWidget* parent) : ControlPeerBase(edit, new EditWidget(parent)), edit_(edit) {
    auto* widget = static_cast<EditWidget*>(widget_.data());
    widget->setValidator(new MaxLengthValidator([this] { return edit_.MaxLength(); }, [this] { return shownText_; },
                                                [this] { return mirroring_; }, widget));
    widget->onFocusIn = [this](Qt::FocusReason reason) { FocusArrived(reason); };
    QObject::connect(widget, &QLineEdit::textChanged, widget, [this](const QString& text) { shownText_ = text; });
    // textEdited comes only from the user; the echo of the core's own assignment is textChanged.
    QObject::connect(widget, &QLineEdit::textEdited, widget, [this](const QString& text) { Edited(text); });
    QObject::connect(widget, &QLineEdit::selectionChanged, widget, [this] { SelectionMoved(); });
    QObject::connect(widget, &QLineEdit::cursorPositionChanged, widget, [this](int, int) { SelectionMoved(); });
  }

 protected:
  void UpdateOwn(TProperty property) override {
    switch (property) {
      case TProperty::Caption: {
        Mirroring guard(*this);
        LineEdit()->setText(ToQ(edit_.Text()));
        ShowSelection();
        break;
      }
      case TProperty::ReadOnly:
        LineEdit()->setReadOnly(edit_.ReadOnly());
        break;
      case TProperty::Selection: {
        Mirroring guard(*this);
        ShowSelection();
        break;
      }
      default:
        break;
    }
  }

  void UpdateAccessibleName() override { widget_->setAccessibleName(ToQ(edit_.Name())); }

 private:
  struct Mirroring {
    explicit Mirroring(EditPeer& peer) : peer(peer), was(peer.mirroring_) { peer.mirroring_ = true; }
    ~Mirroring() { peer.mirroring_ = was; }
    EditPeer& peer;
    bool was;
  };

  QLineEdit* LineEdit() const { return static_cast<QLineEdit*>(widget_.data()); }

  // The core's selection, shown while the field has the focus. Without the focus a field shows
  // no selection; Qt drops it on leaving and the core's is put back when the focus returns.
  void ShowSelection() {
    QLineEdit* widget = LineEdit();
    const std::string& text = edit_.Text();
    const int start = CharPosition(text, edit_.SelStart());
    const int end = CharPosition(text, edit_.SelStart() + edit_.SelLength());
    if (!widget->hasFocus() || end == start)
      widget->setCursorPosition(start);
    else
      widget->setSelection(start, end - start);
  }

  void FocusArrived(Qt::FocusReason reason) {
    // A click places the caret itself; every other arrival shows what the core selected.
    if (reason == Qt::MouseFocusReason) return;
    Mirroring guard(*this);
    ShowSelection();
  }

  void Edited(const QString& text) {
    if (mirroring_) return;
    QLineEdit* widget = LineEdit();
    const QString shown = widget->text();
    int start = widget->hasSelectedText() ? static_cast<int>(widget->selectionStart()) : widget->cursorPosition();
    int length = widget->hasSelectedText() ? static_cast<int>(widget->selectionLength()) : 0;
    const int byteStart = BytePosition(shown, start);
    const int byteLength = BytePosition(shown, start + length) - byteStart;
    const std::string typed = FromQ(text);
    Dispatch([&] { edit_.UserEdited(typed, byteStart, byteLength); });
  }

  void SelectionMoved() {
    QLineEdit* widget = LineEdit();
    // Only the user moves the caret of the focused field; Qt's own clearing of the selection
    // when the focus leaves is not the user's doing.
    if (mirroring_ || !widget->hasFocus()) return;
    const QString shown = widget->text();
    const int start = widget->hasSelectedText() ? static_cast<int>(widget->selectionStart()) : widget->cursorPosition();
    const int length = widget->hasSelectedText() ? static_cast<int>(widget->selectionLength()) : 0;
    const int byteStart = BytePosition(shown, start);
    const int byteLength = BytePosition(shown, start + length) - byteStart;
    Dispatch([&] { edit_.UserSelected(byteStart, byteLength); });
  }

  TEdit& edit_;
  QString shownText_;
  bool mirroring_ = false;
};

}  // namespace

std::unique_ptr<ControlPeer> MakeEditPeer(TControl& control, QWidget* parent) {
  return MakeMirrored<EditPeer, TEdit>(control, parent);
}

}  // namespace tk::qt
