#include "toolkit/core/edit.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/application.h"
#include "toolkit/core/form.h"
#include "toolkit/core/layout.h"

namespace tk {

TEdit::TEdit() {
  color_ = TColor::System(TColor::SystemColor::Window);
  parentColor_ = false;
}

void TEdit::SetText(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  // A new text puts the caret at its start with nothing selected.
  selStart_ = 0;
  selLength_ = 0;
  Changed(TProperty::Caption);
  if (loading_) return;
  // Once the form has been on screen the field is a native window, and the change reaches
  // the handler as a message: a failure is reported there and the assigning code carries
  // on. Before that the handler is a plain call and its failure travels up the assignment.
  if (form_ && form_->HasBeenShown())
    Application->Dispatch([this] { Change(); });
  else
    Change();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::SetReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  Changed(TProperty::ReadOnly);
}

std::string TEdit::SelText() const {
  return caption_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void TEdit::SetSelection(int start, int length) {
  const int size = static_cast<int>(caption_.size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  if (start == selStart_ && length == selLength_) return;
  selStart_ = start;
  selLength_ = length;
  Changed(TProperty::Selection);
}

void TEdit::SelectAll() { SetSelection(0, static_cast<int>(caption_.size())); }

void TEdit::DoEnter(TFocusReason reason) {
  // Typing then replaces the whole text, except after a click, which places the caret.
  if (reason != TFocusReason::Mouse) SelectAll();
}

bool TEdit::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Text") {
    SetText(value.AsString(name));
  } else if (name == "MaxLength") {
    maxLength_ = std::max(0, value.AsInt(name));
  } else if (name == "OnChange") {
    OnChange = BindHandler(name, value, THandlerKind::Change);
  } else if (name == "ReadOnly") {
    SetReadOnly(value.AsBool(name));
  } else {
    return TWinControl::SetLayoutProperty(name, value);
  }
  return true;
}

std::optional<std::string> TEdit::TextAfterTyping(const std::string& typed, int* caret) const {
  if (readOnly_ || !enabled_) return std::nullopt;
  std::string text = caption_;
  text.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
  std::string insert = typed;
  if (maxLength_ > 0) {
    const int room = maxLength_ - static_cast<int>(text.size());
    if (room <= 0) return std::nullopt;
    if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<std::size_t>(room));
  }
  text.insert(static_cast<std::size_t>(selStart_), insert);
  if (caret) *caret = selStart_ + static_cast<int>(insert.size());
  return text;
}

void TEdit::UserEdited(const std::string& text, int selStart, int selLength) {
  Application->Dispatch([&] {
    if (readOnly_ || !enabled_) {
      Changed(TProperty::Caption);  // the native field should have refused: put it back
      return;
    }
    const bool differs = text != caption_;
    caption_ = text;
    selStart_ = std::clamp(selStart, 0, static_cast<int>(caption_.size()));
    selLength_ = std::clamp(selLength, 0, static_cast<int>(caption_.size()) - selStart_);
    if (differs) Change();
  });
}

void TEdit::UserSelected(int selStart, int selLength) {
  selStart_ = std::clamp(selStart, 0, static_cast<int>(caption_.size()));
  selLength_ = std::clamp(selLength, 0, static_cast<int>(caption_.size()) - selStart_);
}

}  // namespace tk
