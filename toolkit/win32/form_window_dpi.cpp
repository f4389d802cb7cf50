// The Win32 backend's form windows on screens of different resolutions. The program declares
// itself aware of each monitor's resolution, so Windows does not stretch its windows: the
// form is laid out again (core) for the monitor its window is created on, and again on
// WM_DPICHANGED when it is moved to a monitor of another resolution; the window then takes
// the place Windows suggests, its size the frame around the new client area, which it also
// announces beforehand (WM_GETDPISCALEDSIZE) so that Windows suggests that very size.
#include "toolkit/win32/backend.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

int FormWindow::PixelsPerInch() const {
  const int dpi = handle_ != nullptr ? WindowPixelsPerInch(handle_) : 0;
  return dpi > 0 ? dpi : form_.PixelsPerInch();
}

void FormWindow::AdoptMonitorPixelsPerInch() {
  const int dpi = WindowPixelsPerInch(handle_);
  if (dpi <= 0 || dpi == form_.PixelsPerInch()) return;
  Guarded([this, dpi] { form_.UserPixelsPerInchChanged(dpi); });
  const TRect frame = FrameBounds();
  SetWindowPos(handle_, nullptr, 0, 0, frame.Width, frame.Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitClientArea(form_.ClientSizeAt(dpi));
}

void FormWindow::FitClientArea(const TRect& wanted) {
  // Where the frame drawn differs from the one measured for the resolution (a system that
  // keeps one frame size for all monitors), the window grows or shrinks by the difference,
  // so the client area is the layout's all the same.
  RECT client{};
  GetClientRect(handle_, &client);
  const int dx = wanted.Width - client.right;
  const int dy = wanted.Height - client.bottom;
  if (dx == 0 && dy == 0) return;
  RECT window{};
  GetWindowRect(handle_, &window);
  SetWindowPos(handle_, nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT FormWindow::OnPixelsPerInchChanged(WPARAM wParam, LPARAM lParam) {
  const int dpi = HIWORD(wParam);
  // The core's layout for the new resolution, each control moved and given its font; the
  // form's own window is placed here, once, where Windows suggests.
  placingForDpi_ = true;
  Guarded([this, dpi] { form_.UserPixelsPerInchChanged(dpi); });
  placingForDpi_ = false;
  const TRect client = form_.ClientSizeAt(dpi);
  const RECT frame = FrameAroundClient(client.Width, client.Height, Style(), ExStyle(), dpi);
  RECT place{};
  if (const auto* suggested = reinterpret_cast<const RECT*>(lParam))
    place = *suggested;
  else
    GetWindowRect(handle_, &place);
  SetWindowPos(handle_, nullptr, place.left, place.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  FitClientArea(client);
  InvalidateRect(handle_, nullptr, TRUE);
  return 0;
}

LRESULT FormWindow::OnScaledSizeQuery(WPARAM wParam, LPARAM lParam) {
  auto* size = reinterpret_cast<SIZE*>(lParam);
  const int dpi = static_cast<int>(wParam);
  if (size == nullptr || dpi <= 0) return FALSE;
  const TRect client = form_.ClientSizeAt(dpi);
  const RECT frame = FrameAroundClient(client.Width, client.Height, Style(), ExStyle(), dpi);
  size->cx = frame.right - frame.left;
  size->cy = frame.bottom - frame.top;
  return TRUE;
}

}  // namespace tk::win32
