#include "toolkit/qt/max_length_validator.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace tk::qt {

MaxLengthValidator::MaxLengthValidator(std::function<int()> limit, std::function<QString()> previousText,
                                       std::function<bool()> assigning, QObject* parent)
    : QValidator(parent),
      limit_(std::move(limit)),
      previousText_(std::move(previousText)),
      assigning_(std::move(assigning)) {}

QValidator::State MaxLengthValidator::validate(QString& input, int& pos) const {
  const int limit = limit_();
  if (assigning_() || limit <= 0 || input.size() <= limit) return Acceptable;

  // Qt hands over the whole new text; the change is found against the old one. The caret
  // stands after what was inserted, so the text behind it is the old text's unchanged tail.
  const QString old = previousText_();
  const auto newSize = static_cast<int>(input.size());
  const auto oldSize = static_cast<int>(old.size());
  int tail = newSize - std::clamp(pos, 0, newSize);
  if (tail > oldSize || input.right(tail) != old.right(tail)) {
    tail = 0;
    while (tail < std::min(newSize, oldSize) && input[newSize - 1 - tail] == old[oldSize - 1 - tail]) ++tail;
  }
  int head = 0;
  const int headLimit = std::min(newSize, oldSize) - tail;
  while (head < headLimit && input[head] == old[head]) ++head;

  const int inserted = newSize - head - tail;
  if (inserted <= 0) return Acceptable;  // only deleted: an over-long assigned text may shrink
  const int room = limit - (head + tail);
  if (room <= 0) return Invalid;
  // A paste longer than the room left is cut to fit, as the field takes keystrokes until full.
  input = input.left(head) + input.mid(head, room) + input.right(tail);
  pos = head + room;
  return Acceptable;
}

}  // namespace tk::qt
