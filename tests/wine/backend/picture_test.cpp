// The Win32 backend's pictures from the bytes of a layout: the dialog's real picture, and
// damaged or unsupported bitmap files, which must give an empty picture and never a read
// past the bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kPowerBmp.h"
#include "toolkit/win32/picture.h"

namespace {

using tk::win32::Picture;

std::vector<std::uint8_t> PowerBmp() {
  return {moxel::resources::kPowerBmp, moxel::resources::kPowerBmp + moxel::resources::kPowerBmp_size};
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(Picture, TheDialogPictureIs32By32WithWhiteLeftOut) {
  const Picture picture(PowerBmp());
  ASSERT_FALSE(picture.Empty());
  EXPECT_EQ(picture.Width(), 32);
  EXPECT_EQ(picture.Height(), 32);
  // The bottom-left pixel is pure white, the colour drawing leaves out.
  EXPECT_EQ(picture.TransparentColor(), RGB(255, 255, 255));
}

TEST(Picture, TransparentDrawingKeepsTheBackgroundWhereThePictureIsWhite) {
  const Picture picture(PowerBmp());
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = SelectObject(dc, target);
  const RECT all{0, 0, 32, 32};
  HBRUSH face = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(dc, &all, face);
  picture.Draw(dc, 0, 0, 32, 32, true);
  // A corner is outside the rounded square: background; the middle of the left edge of the
  // square is drawn in the symbol's red-orange.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
  const COLORREF inside = GetPixel(dc, 6, 16);
  EXPECT_NE(inside, RGB(1, 2, 3));
  EXPECT_GT(GetRValue(inside), GetBValue(inside));
  SelectObject(dc, previous);
  DeleteObject(face);
  DeleteObject(target);
  DeleteDC(dc);
}

struct Damage {
  const char* what;
  void (*apply)(std::vector<std::uint8_t>&);
};

class DamagedPicture : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPicture, IsEmpty) {
  std::vector<std::uint8_t> bytes = PowerBmp();
  GetParam().apply(bytes);
  EXPECT_TRUE(Picture(bytes).Empty()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPicture,
    ::testing::Values(Damage{"no bytes", [](std::vector<std::uint8_t>& b) { b.clear(); }},
                      Damage{"the file header alone", [](std::vector<std::uint8_t>& b) { b.resize(14); }},
                      Damage{"the last row cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 1); }},
                      Damage{"not a bitmap file", [](std::vector<std::uint8_t>& b) { b[0] = 'P'; }},
                      Damage{"pixels said to start past the end",
                             [](std::vector<std::uint8_t>& b) { Put32(b, 10, 0xFFFFFFF0u); }},
                      Damage{"a width of zero", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0); }},
                      Damage{"a huge height", [](std::vector<std::uint8_t>& b) { Put32(b, 22, 0x7FFFFFFFu); }},
                      Damage{"run-length compressed", [](std::vector<std::uint8_t>& b) { Put32(b, 30, 1); }},
                      Damage{"a colour table past the end", [](std::vector<std::uint8_t>& b) {
                               b[28] = 8;  // 8 bits per pixel: a table of 256 colours follows the header
                               b.resize(54 + 512);
                             }}));

}  // namespace
