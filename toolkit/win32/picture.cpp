// The Win32 backend's pictures:
// - a bitmap file's bytes, read where ReadBitmapLayout (toolkit/core) finds its parts, which
//   it checks against the file's size so a damaged layout cannot make it read past the bytes;
// - a DIB section with those pixels; the transparent colour is the bottom-left pixel's;
// - drawing with gdi32's GdiTransparentBlt, leaving out every pixel of that colour (msimg32's
//   TransparentBlt is the same call, but msimg32 is no known DLL: a file of that name beside
//   the program would be loaded in its place).
#include "toolkit/win32/picture.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "toolkit/core/bitmap_layout.h"
#include "toolkit/core/scaling.h"

namespace tk::win32 {

Picture::Picture(const std::vector<std::uint8_t>& file) {
  const std::optional<BitmapLayout> layout = ReadBitmapLayout(file);
  if (!layout) return;

  // BITMAPINFO with its colour table, in DWORD-aligned storage. The file's header goes in as
  // it is (a negative height keeps the rows top-down), cut to the part GDI is told about.
  std::vector<DWORD> info((kBitmapInfoHeaderSize + layout->ColorTableSize + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(info.data(), file.data() + layout->InfoHeaderAt, kBitmapInfoHeaderSize);
  if (layout->ColorTableSize != 0)
    std::memcpy(reinterpret_cast<std::uint8_t*>(info.data()) + kBitmapInfoHeaderSize,
                file.data() + layout->ColorTableAt, layout->ColorTableSize);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = kBitmapInfoHeaderSize;
  header->biClrUsed = layout->ColorsUsed;

  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return;
  }
  std::memcpy(bits, file.data() + layout->PixelsAt, layout->PixelsSize);
  GdiFlush();
  bitmap_ = bitmap;
  width_ = layout->Width;
  height_ = layout->Height;

  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, bitmap_);
  transparentColor_ = GetPixel(memory, 0, height_ - 1);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

Picture::~Picture() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void Picture::Draw(HDC dc, int left, int top, int width, int height, bool transparent, int scale,
                   int designScale) const {
  if (bitmap_ == nullptr || scale <= 0 || designScale <= 0) return;
  // Scaled as the layout is (nearest pixel, halves up), then clipped; the source is the part
  // of the bitmap that the clipped area shows.
  const auto scaled = [&](int v) { return ScaledLength(v, scale, designScale); };
  const auto unscaled = [&](int v) { return ScaledLength(v, designScale, scale); };
  const int w = std::min(width, scaled(width_));
  const int h = std::min(height, scaled(height_));
  if (w <= 0 || h <= 0) return;
  const int sourceWidth = std::clamp(unscaled(w), 1, width_);
  const int sourceHeight = std::clamp(unscaled(h), 1, height_);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap_);
  // Whole pixels of the art, no blending: the picture stays crisp at any scale.
  const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
  if (transparent)
    GdiTransparentBlt(dc, left, top, w, h, memory, 0, 0, sourceWidth, sourceHeight, transparentColor_);
  else
    StretchBlt(dc, left, top, w, h, memory, 0, 0, sourceWidth, sourceHeight, SRCCOPY);
  SetStretchBltMode(dc, previousMode);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

}  // namespace tk::win32
