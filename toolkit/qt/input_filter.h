// The application-wide filter that gives the core the first word on the keys it has rules
// for, and tells it when a click moved the focus.
#pragma once

#include <QObject>
#include <optional>

#include "toolkit/core/types.h"

class QKeyEvent;
class QWidget;

namespace tk::qt {

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The key as the core's keyboard rules know it; nullopt for keys it has no rule for.
  static std::optional<TKey> MapKey(int qtKey);
  static TShiftState MapShift(Qt::KeyboardModifiers modifiers, int qtKey);

 private:
  bool FilterKeyPress(QWidget* receiver, QKeyEvent* event);
  bool FilterKeyRelease(QKeyEvent* event);
  void ReportMouseFocus(QWidget* receiver);

  // A space bar press that the core used: its repeats and its release are swallowed too, so
  // no button sees half a keystroke.
  bool spaceTaken_ = false;
};

}  // namespace tk::qt
