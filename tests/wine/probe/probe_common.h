// What the probes share: their command lines are commands separated by "--", run in order
// until one fails (the failure's message is the one line printed, and the exit code is 1),
// and how they tell the program's windows apart.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace probe {

struct Failure {
  std::string message;
};

inline std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The name the toolkit gives each of its windows, as a global atom in a window property.
inline std::string NameOf(HWND window) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(GetPropA(window, "Moxel.Name")));
  if (atom == 0) return {};
  char name[256] = {};
  GlobalGetAtomNameA(atom, name, sizeof name);
  return name;
}

template <class RunCommand>
int RunCommands(int argc, char** argv, RunCommand run) {
  // Lines end in \n alone, for the scripts that read them.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::vector<std::string>> commands(1);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      commands.emplace_back();
    } else {
      commands.back().emplace_back(argv[i]);
    }
  }
  try {
    for (const auto& command : commands)
      if (!command.empty()) run(command);
  } catch (const Failure& failure) {
    std::printf("%s\n", failure.message.c_str());
    std::fflush(stdout);
    return 1;
  }
  return 0;
}

}  // namespace probe
