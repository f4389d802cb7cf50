// Small value types shared by the controls, the forms and the backends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tk {

class TObject;

// Handlers take the sending object; most ignore it.
using TNotifyEvent = std::function<void(TObject* sender)>;

// What a handler is written for. A handler bound to another kind of event would run where its
// code assumes things that do not hold (a tick during creation, a tick on every change of
// the field it writes), so a layout may bind an event only to a handler of the event's kind.
enum class THandlerKind { Create, Show, Change, Click, Timer };

struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TRect&) const = default;
};

// Colours: the system colours by role, or an explicit 0x00BBGGRR value.
struct TColor {
  enum class Kind { System, Rgb };
  enum class SystemColor { BtnFace, WindowText, Window, GrayText };
  Kind Type = Kind::System;
  SystemColor Role = SystemColor::WindowText;  // with Kind::System
  std::uint32_t Bgr = 0;                       // with Kind::Rgb: 0x00BBGGRR
  static TColor System(SystemColor c) { return {Kind::System, c, 0}; }
  static TColor Rgb(std::uint32_t bgr) { return {Kind::Rgb, SystemColor::WindowText, bgr}; }
  bool operator==(const TColor&) const = default;
};

struct TFont {
  std::string Name = "MS Sans Serif";
  int PixelHeight = 11;  // character height in pixels, at the screen's resolution
  TColor Color = TColor::System(TColor::SystemColor::WindowText);
  bool Bold = false;
  int Charset = 1;  // 1 = the default character set; 238 = Central European
  bool operator==(const TFont&) const = default;
};

enum class TAlignment { LeftJustify, RightJustify, Center };
enum class TBevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine };
enum class TBorderStyle { Single, Dialog, Sizeable, None };
enum class TPosition { Designed, ScreenCenter };

// Keys the toolkit's keyboard rules look at; anything else is reported as Other.
enum class TKey { Tab, Enter, Escape, Space, Left, Right, Up, Down, F4, Other };

struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool None() const { return !Shift && !Ctrl && !Alt; }
};

// How a control came by the keyboard focus: the edit field selects its whole text for
// every way but the mouse.
enum class TFocusReason { Keyboard, Code, Activation, Mouse };

// The process's show command for the main window.
enum class TShowCommand { Normal, Minimized, Maximized };

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

}  // namespace tk
