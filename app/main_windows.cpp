// The Windows program: the Win32 backend, the arguments split from the raw command line by the
// program's own rules (GetCommandLineA; the program's name is skipped), and the start-up that
// every platform shares. The exit code is always 0. DLLs come from the system folder only.
#include "app/startup.h"
#include "toolkit/core/command_line_split.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/win32_backend.h"

namespace {

// Whatever is loaded after start-up (common controls' parts, themes) comes from the system
// folder only, never from the program's own folder, where anything may lie beside it. Looked
// up rather than imported, so that a system without it still starts the program.
void LoadLibrariesFromSystemFolderOnly() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
  if (found == nullptr) return;
  // void (*)() is the cast that -Wcast-function-type accepts between function types.
  const auto setDefaultDllDirectories = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(reinterpret_cast<void (*)()>(found));
  setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LoadLibrariesFromSystemFolderOnly();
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
