/*
 * Keeps a list of strings and the index of the chosen one, where -1 means none. Each method that
 * changes either leaves the index at -1 or inside the list, and Text relies on that. Changes from
 * code are passed to the peer; a pick reported by the backend is only stored.
 */
#include "toolkit/core/combo_box.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/core/layout.h"

namespace tk {

TComboBox::TComboBox() {
  color_ = TColor::System(TColor::SystemColor::Window);
  parentColor_ = false;
}

void TComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The index is kept, not the item: index 2 survives a new list of three but becomes -1 with two.
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  Changed(TProperty::Items);
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(TProperty::ItemIndex);
}

std::string TComboBox::Text() const {
  return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : std::string();
}

void TComboBox::UserSelected(int index) {
  // An index outside the list is ignored here, whereas SetItemIndex turns it into -1.
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  itemIndex_ = index;
}

bool TComboBox::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Items.Strings") {
    SetItems(value.AsStrings(name));
  } else if (name == "ItemHeight") {
    itemHeight_ = value.AsInt(name);
  } else if (name == "DropDownCount") {
    dropDownCount_ = value.AsInt(name);
  } else if (name == "Style") {
    if (value.AsIdentifier(name) != "csDropDownList") ThrowBadProperty(name, "only csDropDownList is supported");
  } else {
    return TWinControl::SetLayoutProperty(name, value);
  }
  return true;
}

}  // namespace tk
