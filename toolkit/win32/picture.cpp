// The Win32 backend's pictures:
// - reading a bitmap file's bytes (BITMAPFILEHEADER, BITMAPINFOHEADER, an optional colour
//   table, uncompressed rows of 1, 4, 8, 24 or 32 bits), checked against the file's size so a
//   damaged layout cannot make it read past the bytes;
// - a DIB section with those pixels; the transparent colour is the bottom-left pixel's;
// - drawing with TransparentBlt, which leaves out every pixel of that colour.
#include "toolkit/win32/picture.h"

#include <algorithm>
#include <cstring>

namespace tk::win32 {

namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

}  // namespace

Picture::Picture(const std::vector<std::uint8_t>& file) {
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') return;
  const std::size_t bitsOffset = Read32(file, 10);
  const std::size_t headerSize = Read32(file, kFileHeaderSize);
  const auto width = static_cast<std::int32_t>(Read32(file, kFileHeaderSize + 4));
  const auto height = static_cast<std::int32_t>(Read32(file, kFileHeaderSize + 8));
  const std::uint16_t bitCount = Read16(file, kFileHeaderSize + 14);
  const std::uint32_t compression = Read32(file, kFileHeaderSize + 16);
  std::uint32_t colorsUsed = Read32(file, kFileHeaderSize + 32);
  if (headerSize < kInfoHeaderSize || width <= 0 || height == 0 || width > 4096 || height > 4096 || height < -4096)
    return;
  if (compression != BI_RGB) return;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return;
  if (bitCount <= 8 && colorsUsed == 0) colorsUsed = 1u << bitCount;
  if (bitCount > 8) colorsUsed = 0;
  if (colorsUsed > 256) return;

  const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  const std::size_t tableAt = kFileHeaderSize + headerSize;
  const std::size_t tableSize = std::size_t{colorsUsed} * 4;
  if (tableAt + tableSize > file.size() || bitsOffset > file.size() || file.size() - bitsOffset < stride * rows) return;

  // BITMAPINFO with its colour table, in DWORD-aligned storage.
  std::vector<DWORD> info((kInfoHeaderSize + tableSize + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(info.data(), file.data() + kFileHeaderSize, kInfoHeaderSize);
  if (tableSize != 0)
    std::memcpy(reinterpret_cast<std::uint8_t*>(info.data()) + kInfoHeaderSize, file.data() + tableAt, tableSize);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = kInfoHeaderSize;
  header->biClrUsed = colorsUsed;

  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return;
  }
  std::memcpy(bits, file.data() + bitsOffset, stride * rows);
  GdiFlush();
  bitmap_ = bitmap;
  width_ = width;
  height_ = static_cast<int>(rows);

  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, bitmap_);
  transparentColor_ = GetPixel(memory, 0, height_ - 1);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

Picture::~Picture() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void Picture::Draw(HDC dc, int left, int top, int width, int height, bool transparent) const {
  if (bitmap_ == nullptr) return;
  const int w = std::min(width, width_);
  const int h = std::min(height, height_);
  if (w <= 0 || h <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap_);
  if (transparent)
    TransparentBlt(dc, left, top, w, h, memory, 0, 0, w, h, transparentColor_);
  else
    BitBlt(dc, left, top, w, h, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

}  // namespace tk::win32
