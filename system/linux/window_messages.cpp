// Messages to windows:
//   SendMessageA    runs the window's registered procedure at once, as for a window of the
//                   calling thread on Windows
//   DefWindowProcA  the default handling the program relies on: the display power-off
#include "system/linux/display_off.h"
#include "system/linux/standins.h"

namespace sys::standin {

namespace {
constexpr LPARAM kMonitorOff = 2;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!DispatchToWindowProcedure(window, message, wParam, lParam, &result)) return 0;
  return result;
}

LRESULT DefWindowProcA(HWND /*window*/, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low four bits of a system command are the system's own.
  if (message == kWmSysCommand && (wParam & 0xFFF0) == kScMonitorPower && lParam == kMonitorOff) {
    SwitchDisplayOffOnThisDesktop();
  }
  return 0;
}

}  // namespace sys::standin
