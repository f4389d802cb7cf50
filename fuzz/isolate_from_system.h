// The fuzz targets run the application's code on inputs nobody has looked at: whatever a
// layout binds or a command line asks, nothing may reach the machine. Every target that can
// get to the system table isolates itself once, before the first input:
//   - the table in force becomes one with no entries, or only those given, for the whole
//     process; a recording table installed for one input puts it back when it goes. A call
//     that reaches neither is a null call, a crash the fuzzer reports, never a request;
//   - the process is cut off the desktop it was started from (both buses name a socket that
//     does not exist, no display is named), so that even the platform's own power code,
//     were it ever reached, would find nothing to ask.
#pragma once

#include <cstdlib>

#include "system/table.h"
#include "tests/support/isolation/isolate_from_desktop.h"

namespace moxel::fuzz {

inline void IsolateFromSystem(const sys::Table* allowed = nullptr) {
  static const sys::Table none{};
  moxel::test::IsolateFromDesktop();
  sys::InstallTable(allowed != nullptr ? allowed : &none);
}

}  // namespace moxel::fuzz
