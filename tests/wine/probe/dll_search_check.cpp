// Asks the system's loader for a DLL by name, the ways a program may, and prints which file it
// got: "loaded PATH", or "failed ERROR". Shows whether the loader honours the system-folder-only
// search that Moxel.exe relies on.
//   dll_search_check default NAME      LoadLibraryA: the default search, program's folder first
//   dll_search_check system32 NAME     LoadLibraryExA with LOAD_LIBRARY_SEARCH_SYSTEM32
//   dll_search_check defaults NAME     SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32),
//                                      then LoadLibraryA
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dll_search_check default|system32|defaults NAME\n");
    return 2;
  }
  const char* mode = argv[1];
  const char* name = argv[2];
  HMODULE module = nullptr;
  if (std::strcmp(mode, "default") == 0) {
    module = LoadLibraryA(name);
  } else if (std::strcmp(mode, "system32") == 0) {
    module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  } else if (std::strcmp(mode, "defaults") == 0) {
    if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
      std::printf("failed SetDefaultDllDirectories %lu\n", GetLastError());
      return 1;
    }
    module = LoadLibraryA(name);
  } else {
    std::fprintf(stderr, "dll_search_check: unknown mode %s\n", mode);
    return 2;
  }
  if (module == nullptr) {
    std::printf("failed %lu\n", GetLastError());
    return 1;
  }
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  std::printf("loaded %s\n", path);
  return 0;
}
