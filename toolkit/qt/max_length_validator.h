// The field's typing limit. QLineEdit's own maxLength would also cut texts that code assigns,
// which a field must show whole; this validator limits only what the user types or pastes.
#pragma once

#include <QValidator>
#include <functional>

namespace tk::qt {

class MaxLengthValidator : public QValidator {
 public:
  // limit: the field's MaxLength (0: none); previousText: the text before the change;
  // assigning: true while code, not the user, sets the text.
  MaxLengthValidator(std::function<int()> limit, std::function<QString()> previousText, std::function<bool()> assigning,
                     QObject* parent);

  // An insertion that would make the text longer than the limit is cut to the room left,
  // and refused when there is none; deleting is always allowed.
  State validate(QString& input, int& pos) const override;

 private:
  std::function<int()> limit_;
  std::function<QString()> previousText_;
  std::function<bool()> assigning_;
};

}  // namespace tk::qt
