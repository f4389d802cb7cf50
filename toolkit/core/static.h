// Controls that show something and take no input: label, bevel, picture.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/controls.h"

namespace tk {

class TLabel : public TControl {
 public:
  bool AutoSize() const { return autoSize_; }
  bool WordWrap() const { return wordWrap_; }
  TAlignment Alignment() const { return alignment_; }
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

 private:
  bool autoSize_ = true;
  bool wordWrap_ = false;
  TAlignment alignment_ = TAlignment::LeftJustify;
};

class TBevel : public TControl {
 public:
  TBevelShape Shape() const { return shape_; }
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

 private:
  TBevelShape shape_ = TBevelShape::Box;
};

class TImage : public TControl {
 public:
  // The picture as a bitmap file.
  const std::vector<std::uint8_t>& Picture() const { return picture_; }
  // Drawn leaving out every pixel of the colour of its bottom-left pixel.
  bool Transparent() const { return transparent_; }
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

 private:
  std::vector<std::uint8_t> picture_;
  bool transparent_ = false;
};

}  // namespace tk
