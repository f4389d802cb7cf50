// Keys and mouse focus, before any widget sees them:
// - Tab and Shift+Tab, Enter, Esc, the space bar, the arrow keys and Alt+F4 go to the form's
//   keyboard rules first; a key the core used is swallowed;
// - Tab, Enter and Esc never reach Qt's widgets at all, since Qt has rules of its own for them
//   (focus chain, default buttons), and neither do the arrow keys outside fields and lists,
//   nor Alt+Space, which Qt's buttons would take for a press;
// - a mouse click that gives a control the focus is reported as such.
#include "toolkit/qt/input_filter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <optional>

#include "toolkit/core/form.h"
#include "toolkit/qt/form_window.h"
#include "toolkit/qt/peers.h"

namespace tk::qt {

std::optional<TKey> InputFilter::MapKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return TKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TKey::Enter;
    case Qt::Key_Escape:
      return TKey::Escape;
    case Qt::Key_Space:
      return TKey::Space;
    case Qt::Key_Left:
      return TKey::Left;
    case Qt::Key_Right:
      return TKey::Right;
    case Qt::Key_Up:
      return TKey::Up;
    case Qt::Key_Down:
      return TKey::Down;
    case Qt::Key_F4:
      return TKey::F4;
    default:
      return std::nullopt;
  }
}

TShiftState InputFilter::MapShift(Qt::KeyboardModifiers modifiers, int qtKey) {
  TShiftState shift;
  // Backtab is Qt's name for Shift+Tab; some platforms leave the modifier off.
  shift.Shift = modifiers.testFlag(Qt::ShiftModifier) || qtKey == Qt::Key_Backtab;
  shift.Ctrl = modifiers.testFlag(Qt::ControlModifier);
  shift.Alt = modifiers.testFlag(Qt::AltModifier);
  return shift;
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* receiver = dynamic_cast<QWidget*>(watched);
      if (!receiver) return false;
      // A key event goes to the focus widget first and, when that ignores it, up through its
      // parents; the core is asked once, at the first receiver.
      const QWidget* focus = QApplication::focusWidget();
      if (receiver != focus && !(focus == nullptr && receiver->isWindow())) return false;
      if (!FormOfWindow(receiver)) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      return event->type() == QEvent::KeyPress ? FilterKeyPress(receiver, key) : FilterKeyRelease(key);
    }
    case QEvent::FocusIn:
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        ReportMouseFocus(dynamic_cast<QWidget*>(watched));
      return false;
    default:
      return false;
  }
}

bool InputFilter::FilterKeyPress(QWidget* receiver, QKeyEvent* event) {
  const std::optional<TKey> key = MapKey(event->key());
  if (!key) return false;
  if (*key == TKey::Space && event->isAutoRepeat() && spaceTaken_) return true;

  TForm* form = FormOfWindow(receiver);
  bool used = false;
  Dispatch([&] { used = form->UserKey(*key, MapShift(event->modifiers(), event->key())); });
  if (*key == TKey::Space) spaceTaken_ = used;
  if (used) return true;

  switch (*key) {
    case TKey::Tab:
    case TKey::Enter:
    case TKey::Escape:
      return true;
    case TKey::Space:
      // Alt+Space belongs to the window menu; Qt's buttons would press themselves on it.
      return event->modifiers().testFlag(Qt::AltModifier);
    case TKey::Left:
    case TKey::Right:
    case TKey::Up:
    case TKey::Down: {
      // Fields move their caret and lists their selection; Qt's buttons would move the focus.
      TControl* control = ControlOf(QApplication::focusWidget());
      return !(control && control->WantsArrows());
    }
    default:
      return false;
  }
}

bool InputFilter::FilterKeyRelease(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space || !spaceTaken_) return false;
  if (!event->isAutoRepeat()) spaceTaken_ = false;
  return true;
}

void InputFilter::ReportMouseFocus(QWidget* receiver) {
  auto* control = dynamic_cast<TWinControl*>(ControlOf(receiver));
  TForm* form = FormOfWindow(receiver);
  if (!control || !form) return;
  Dispatch([&] { form->FocusControl(control, TFocusReason::Mouse); });
}

}  // namespace tk::qt
