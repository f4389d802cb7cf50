// The desktops the real-service tests run: how each one's own programs are started, and how
// the service itself is asked what holds it.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "harness/desktop_session.h"

namespace moxel::test {

struct DesktopRow {
  std::string name;
  harness::DesktopSetup (*setup)();
  // What the desktop's service lists as holding it, one line per inhibitor (see
  // tests/desktop/inhibitor_queries.h), asked on the session bus; none: nothing there holds.
  std::vector<std::string> (*listed)(const std::string& sessionAddress);
  // logind's inhibitors count too, as "logind: <what> <who> <why> <mode>": the desktop's own
  // locks, or the one Moxel takes where the desktop has nothing to hold.
  bool logind;
  // The lines of Moxel's hold: all listed while counting, none after.
  std::vector<std::string> held;
  // The program of the setup that a log-off ends.
  std::size_t sessionManager;
  // When given: the desktop has finished starting (waited for before each test).
  bool (*settled)(const std::string& sessionAddress) = nullptr;
  // When given and not empty: why the service cannot be shown dropping a hold (it falls over
  // when one goes), as the installed service's version tells.
  std::string (*cannotDrop)() = nullptr;
};

inline void PrintTo(const DesktopRow& row, std::ostream* out) { *out << row.name; }

std::vector<DesktopRow> DesktopRows();

}  // namespace moxel::test
