// The one place the program asks the operating system to end the session, power off,
// restart, suspend, hibernate or switch the display off.
#include <cstdint>

#include "forms/shutdown_method.h"
#include "system/table.h"
#include "toolkit/core/application.h"

int ExecutePowerAction(bool force, ShutdownMethod method) {
  const sys::Table& os = sys::Sys();

  sys::OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;  // 148: the plain record
  os.GetVersionExA(&version);

  bool ready = true;
  if (version.dwPlatformId == sys::kVerPlatformWin32Nt) {
    ready = false;
    sys::HANDLE token = nullptr;
    if (os.OpenProcessToken(os.GetCurrentProcess(), sys::kTokenAdjustPrivileges | sys::kTokenQuery, &token)) {
      sys::TOKEN_PRIVILEGES privileges{};
      privileges.PrivilegeCount = 1;
      os.LookupPrivilegeValueA(nullptr, sys::kSeShutdownName, &privileges.Privileges[0].Luid);
      privileges.Privileges[0].Attributes = sys::kSePrivilegeEnabled;
      os.AdjustTokenPrivileges(token, sys::kFalse, &privileges, 0, nullptr, nullptr);
      // The adjustment "succeeds" even when the token lacks the privilege; only the last
      // error tells.
      ready = os.GetLastError() == 0;
      os.CloseHandle(token);
    }
  }

  const std::uint8_t code = method;
  if (code <= smReboot) {
    if (!ready) return 0;
    sys::UINT flags = force ? sys::kEwxForce : 0;
    if (code == smLogOff) flags |= sys::kEwxLogOff;
    if (code == smPowerOff) flags |= sys::kEwxPowerOff;
    if (code == smReboot) flags |= sys::kEwxReboot;
    return os.ExitWindowsEx(flags, 0) != 0 ? 1 : 0;
  }
  if (code <= smHibernate) {
    if (!ready) return 0;
    const sys::BOOL suspend = code == smSuspend ? sys::kTrue : sys::kFalse;
    return os.SetSystemPowerState(suspend, force ? sys::kTrue : sys::kFalse) != 0 ? 1 : 0;
  }
  // lParam 2: switch the display off. The application window hands the command on to the
  // default window procedure.
  return static_cast<int>(os.SendMessageA(tk::Application->Handle(), sys::kWmSysCommand, sys::kScMonitorPower, 2));
}
