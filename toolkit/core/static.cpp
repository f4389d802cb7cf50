/*
 * Applies stored layout properties to the label, bevel and picture controls. Each override handles
 * the names it knows, reading the value through a typed accessor that raises on a wrong type, and
 * passes other names to TControl, returning its answer. An unknown alignment or shape identifier
 * raises too, leaving the field unchanged.
 */
#include "toolkit/core/static.h"

#include <string>
#include <string_view>

#include "toolkit/core/layout.h"

namespace tk {

bool TLabel::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "AutoSize") {
    autoSize_ = value.AsBool(name);
  } else if (name == "WordWrap") {
    wordWrap_ = value.AsBool(name);
  } else if (name == "Alignment") {
    const std::string& a = value.AsIdentifier(name);
    if (a == "taLeftJustify")
      alignment_ = TAlignment::LeftJustify;
    else if (a == "taRightJustify")
      alignment_ = TAlignment::RightJustify;
    else if (a == "taCenter")
      alignment_ = TAlignment::Center;
    else
      ThrowBadProperty(name, "unknown alignment " + a);
  } else {
    return TControl::SetLayoutProperty(name, value);
  }
  return true;
}

bool TBevel::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name != "Shape") return TControl::SetLayoutProperty(name, value);
  const std::string& s = value.AsIdentifier(name);
  if (s == "bsBox")
    shape_ = TBevelShape::Box;
  else if (s == "bsFrame")
    shape_ = TBevelShape::Frame;
  else if (s == "bsTopLine")
    shape_ = TBevelShape::TopLine;
  else if (s == "bsBottomLine")
    shape_ = TBevelShape::BottomLine;
  else if (s == "bsLeftLine")
    shape_ = TBevelShape::LeftLine;
  else if (s == "bsRightLine")
    shape_ = TBevelShape::RightLine;
  else
    ThrowBadProperty(name, "unknown shape " + s);
  // Reached only with a shape assigned, because ThrowBadProperty never returns.
  return true;
}

bool TImage::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Picture.Data") {
    // Stored as raw bytes, with no check of the format here. The assignment comes before Changed,
    // so code that reacts by calling Picture() gets the new bytes.
    picture_ = value.AsBytes(name);
    Changed(TProperty::Picture);
  } else if (name == "Transparent") {
    transparent_ = value.AsBool(name);
  } else {
    return TControl::SetLayoutProperty(name, value);
  }
  return true;
}

}  // namespace tk
