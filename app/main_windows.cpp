// The Windows program: the Win32 backend, the arguments split from the raw command line by the
// program's own rules (GetCommandLineA; the program's name is skipped), and the start-up that
// every platform shares. The exit code is always 0.
#include "app/Startup.h"
#include "toolkit/core/CommandLineSplit.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/win32_backend.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::unique_ptr<tk::Backend> backend;
  try {
    backend = tk::CreateWin32Backend();
  } catch (const std::exception& error) {
    // Without a backend there is no application to report through.
    MessageBoxA(nullptr, error.what(), "Moxel", MB_OK | MB_ICONERROR);
    return 0;
  }
  return moxel::Run(*backend, tk::SplitCommandLine(GetCommandLineA()));
}
