// The Win32 backend's timers:
// - SetTimer on a message-only window of the backend, one id per running TTimer; WM_TIMER
//   reaches TTimer::Tick() through that window's procedure, so ticks also arrive while a
//   message box or a modal form runs its own loop;
// - the system keeps at most one WM_TIMER pending per timer and sends it only when the queue
//   is otherwise empty, which is the coalescing the core relies on;
// - SetTimer answering 0 means no timer can be had: StartTimer is false.
#include "toolkit/core/timer.h"
#include "toolkit/win32/backend.h"

namespace tk::win32 {

namespace {

constexpr const char* kClassName = "TTimerWindow";

LRESULT CALLBACK TimerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // Tick() dispatches the handler itself; Guarded covers the lookup.
    Guarded([wParam] { Win32Backend::Instance().TimerMessage(static_cast<UINT_PTR>(wParam)); });
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterTimerWindowClass(HINSTANCE module) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TimerWindowProcedure;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);
}

HWND CreateTimerWindow(HINSTANCE module) {
  return CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
}

bool Win32Backend::StartTimer(TTimer& timer) {
  StopTimer(timer);
  const UINT_PTR id = nextTimerId_++;
  if (SetTimer(timerWindow_, id, timer.Interval(), nullptr) == 0) return false;
  timers_[id] = &timer;
  timerIds_[&timer] = id;
  return true;
}

void Win32Backend::StopTimer(TTimer& timer) {
  auto found = timerIds_.find(&timer);
  if (found == timerIds_.end()) return;
  KillTimer(timerWindow_, found->second);
  // A WM_TIMER already taken from the queue finds no timer under its id and is dropped.
  timers_.erase(found->second);
  timerIds_.erase(found);
}

void Win32Backend::TimerMessage(UINT_PTR id) {
  auto found = timers_.find(id);
  if (found != timers_.end()) found->second->Tick();
}

}  // namespace tk::win32
