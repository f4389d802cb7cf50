// The Win32 backend's facts of the platform:
// - resources: the RCDATA entries of the program file (TFORM1, TFORM2);
// - the show command the program was started with (STARTF_USESHOWWINDOW: 7 minimised,
//   3 maximised, anything else normal);
// - the screen the dialog is centred on: the monitor of the active window, else the primary;
// - the screen's resolution (LOGPIXELSY), by which the core scales the layouts.
#include "toolkit/win32/backend.h"

namespace tk::win32 {

std::optional<std::string> Win32Backend::FindResource(std::string_view name) {
  const std::string resourceName(name);
  HRSRC found = FindResourceA(module_, resourceName.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(module_, found);
  const DWORD size = SizeofResource(module_, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  return std::string(static_cast<const char*>(bytes), size);
}

TShowCommand Win32Backend::StartupShowCommand() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return TShowCommand::Normal;
  switch (startup.wShowWindow) {
    case SW_SHOWMINNOACTIVE:
      return TShowCommand::Minimized;
    case SW_SHOWMAXIMIZED:
      return TShowCommand::Maximized;
    default:
      return TShowCommand::Normal;
  }
}

TRect Win32Backend::ScreenBounds() {
  // Centring follows the program's active window onto its monitor.
  HWND reference = GetActiveWindow();
  HMONITOR monitor = MonitorFromWindow(reference, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor != nullptr && GetMonitorInfoA(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int Win32Backend::ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixelsPerInch;
}

}  // namespace tk::win32
