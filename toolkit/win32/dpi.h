// Inside the Win32 backend: the resolution of the monitor a window is on, and window frames
// measured at a given resolution. The calls for these came with later versions of Windows
// (8.1, 10): each is looked up when first needed, and without it the answer is the system's
// one resolution, as Windows 7 has it.
#pragma once

#include "toolkit/win32/native.h"

namespace tk::win32 {

// Sent before WM_DPICHANGED to ask the window's size at the new resolution (Windows 10 1703
// and later); the system's headers here do not name it yet.
inline constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;

// The dots per inch of the monitor the window is on; 0 when the system cannot say.
int WindowPixelsPerInch(HWND window);

// The window rectangle around a client area of the given size, with the frame's metrics at
// dpi (0: the system's own).
RECT FrameAroundClient(int width, int height, DWORD style, DWORD exStyle, int dpi);

}  // namespace tk::win32
