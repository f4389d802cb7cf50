// A picture from the bytes of a bitmap file, as a GDI bitmap that can be drawn transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/win32/native.h"

namespace tk::win32 {

class Picture {
 public:
  // Empty when the bytes are not an uncompressed bitmap file it can read whole.
  explicit Picture(const std::vector<std::uint8_t>& file);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Empty() const { return bitmap_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The colour left out when drawn transparent: that of the bottom-left pixel.
  COLORREF TransparentColor() const { return transparentColor_; }
  // At its natural size times scale / designScale (the screen's resolution over the one the
  // layout was made for), clipped to the given width and height.
  void Draw(HDC dc, int left, int top, int width, int height, bool transparent, int scale = 1,
            int designScale = 1) const;

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  COLORREF transparentColor_ = 0;
};

}  // namespace tk::win32
