// The monitor's resolution and the frame metrics at a resolution, through the calls of the
// Windows versions that have them (user32's GetDpiForWindow and AdjustWindowRectExForDpi from
// Windows 10, shcore's GetDpiForMonitor from 8.1), looked up by name: a program that imported
// them would not start on Windows 7.
#include "toolkit/win32/dpi.h"

#include "system/system_library.h"

namespace tk::win32 {

namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <typename Call>
Call Lookup(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  // The cast through a plain function pointer keeps the compiler from warning about the
  // different signature: the one named here is the call's own.
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

HMODULE User32() {
  static HMODULE module = GetModuleHandleA("user32.dll");
  return module;
}

GetDpiForMonitorCall MonitorCall() {
  // From the system folder only, as every system DLL the program loads: a shcore.dll beside
  // the program (a Downloads folder) must never be the one that runs.
  static GetDpiForMonitorCall call =
      Lookup<GetDpiForMonitorCall>(static_cast<HMODULE>(sys::LoadSystemLibrary(u"shcore.dll")), "GetDpiForMonitor");
  return call;
}

}  // namespace

int WindowPixelsPerInch(HWND window) {
  static const auto forWindow = Lookup<GetDpiForWindowCall>(User32(), "GetDpiForWindow");
  if (forWindow != nullptr) return static_cast<int>(forWindow(window));
  // Windows 8.1: the monitor's effective resolution (MDT_EFFECTIVE_DPI, 0).
  if (GetDpiForMonitorCall forMonitor = MonitorCall()) {
    UINT x = 0;
    UINT y = 0;
    if (forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, &x, &y) == S_OK) return static_cast<int>(y);
  }
  return 0;
}

RECT FrameAroundClient(int width, int height, DWORD style, DWORD exStyle, int dpi) {
  static const auto forDpi = Lookup<AdjustWindowRectExForDpiCall>(User32(), "AdjustWindowRectExForDpi");
  RECT frame{0, 0, width, height};
  if (forDpi != nullptr && dpi > 0)
    forDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return frame;
}

}  // namespace tk::win32
