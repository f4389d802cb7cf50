// The list-only drop-down: the user picks an item and cannot type.
#pragma once

#include <string>
#include <vector>

#include "toolkit/core/controls.h"

namespace tk {

class TComboBox : public TWinControl {
 public:
  TComboBox();

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return itemIndex_; }
  // Selecting from code runs no handler.
  void SetItemIndex(int index);
  std::string Text() const;
  int DropDownCount() const { return dropDownCount_; }
  int ItemHeight() const { return itemHeight_; }

  bool WantsArrows() const override { return true; }
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

  // Input reported by a backend: the user picked an item.
  void UserSelected(int index);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int dropDownCount_ = 8;
  int itemHeight_ = 13;
};

}  // namespace tk
