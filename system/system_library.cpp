#include "system/system_library.h"

#include <string>

#include "system/table.h"

namespace sys {

namespace {

// The system folder's path as the loader names it; empty when it cannot be had.
std::u16string SystemFolder() {
  const Table& os = Sys();
  std::u16string folder(261, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const UINT length = os.GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0) return {};
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    // Too small: the answer is the size needed, its terminating NUL included.
    folder.assign(length, u'\0');
  }
  return {};
}

}  // namespace

HMODULE LoadSystemLibrary(const std::u16string& name) {
  const Table& os = Sys();
  // A bare name would be searched for beside the program first, where a planted file of that
  // name may lie: only the system folder is searched.
  if (HMODULE module = os.LoadLibraryExW(name.c_str(), nullptr, kLoadLibrarySearchSystem32)) return module;
  // A loader without the search flags (Windows 7 without its 2011 update, some embedded
  // images) refuses the flag as an invalid parameter; the full path in the system folder is
  // just as safe there. Any other failure means the DLL is not in the system folder at all.
  if (os.GetLastError() != kErrorInvalidParameter) return nullptr;
  std::u16string path = SystemFolder();
  if (path.empty()) return nullptr;
  if (path.back() != u'\\') path += u'\\';
  path += name;
  // The DLL's own imports are then looked for in its folder first, not beside the program.
  return os.LoadLibraryExW(path.c_str(), nullptr, kLoadWithAlteredSearchPath);
}

}  // namespace sys
