// The single-line edit field.
#pragma once

#include "toolkit/core/controls.h"

namespace tk {

class TEdit : public TWinControl {
 public:
  TEdit();

  const std::string& Text() const { return caption_; }
  // A different text runs OnChange at once, before the assignment returns; the same text
  // runs nothing. MaxLength does not limit what code assigns.
  void SetText(const std::string& text);

  int MaxLength() const { return maxLength_; }  // 0: no limit
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  std::string SelText() const;
  void SelectAll();
  void SetSelection(int start, int length);

  bool WantsArrows() const override { return true; }
  void DoEnter(TFocusReason reason) override;
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

  // Input reported by a backend: the user changed the text (typing, deleting, pasting) and
  // the caret or selection now stands at start/length.
  void UserEdited(const std::string& text, int selStart, int selLength);
  // The user moved the caret or changed the selection without changing the text.
  void UserSelected(int selStart, int selLength);
  // What a keystroke inserting `typed` over the selection gives, honouring MaxLength and
  // ReadOnly as the native field does: nullopt when the field refuses it.
  std::optional<std::string> TextAfterTyping(const std::string& typed, int* caret) const;

  TNotifyEvent OnChange;

 private:
  void Change();

  int maxLength_ = 0;
  bool readOnly_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

}  // namespace tk
