// The portable half of the system table: which table is in force, and the registry of window
// procedures that SendMessageA reaches on every platform.
#include "system/table.h"

#include <map>

namespace sys {

namespace {

const Table* installedTable = nullptr;

struct Registration {
  WindowProcedure procedure;
  void* context;
};

// Only the user-interface thread registers and sends, so a plain map is enough.
std::map<HWND, Registration>& Registry() {
  static std::map<HWND, Registration> registry;
  return registry;
}

}  // namespace

const Table& Sys() { return installedTable != nullptr ? *installedTable : PlatformTable(); }

void InstallTable(const Table* table) { installedTable = table; }

void RegisterWindowProcedure(HWND window, WindowProcedure procedure, void* context) {
  Registry()[window] = Registration{procedure, context};
}

void UnregisterWindowProcedure(HWND window) { Registry().erase(window); }

bool DispatchToWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto found = Registry().find(window);
  if (found == Registry().end() || found->second.procedure == nullptr) return false;
  // Copied out first: the procedure may unregister its own window while it runs.
  const Registration registration = found->second;
  const LRESULT answer = registration.procedure(registration.context, window, message, wParam, lParam);
  if (result != nullptr) *result = answer;
  return true;
}

}  // namespace sys
