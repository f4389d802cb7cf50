// The start-up's one promise about power, held by every target that runs it on the recording
// table: whatever the layout or the command line, creating the windows asks for nothing that
// ends the session, powers off, suspends or switches the display off. A countdown may start,
// but only the message loop can let it expire.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "system/fake/recording_table.h"
#include "system/types.h"

namespace moxel::fuzz {

namespace power_detail {

// The recorded line's last arguments, read from the right: "Name(window, 0x112, 0xF170, 2)"
// gives {"0x112", "0xF170", "2"}, whatever the window's name holds.
inline std::vector<std::string_view> LastArguments(std::string_view call, std::size_t count) {
  std::vector<std::string_view> found;
  const std::size_t open = call.find('(');
  if (open == std::string_view::npos || call.empty() || call.back() != ')') return found;
  std::string_view rest = call.substr(open + 1, call.size() - open - 2);
  while (found.size() < count) {
    const std::size_t comma = rest.rfind(", ");
    found.insert(found.begin(), comma == std::string_view::npos ? rest : rest.substr(comma + 2));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(0, comma);
  }
  return found;
}

inline unsigned long long Hex(std::string_view text) {
  const std::string copy(text);
  return std::strtoull(copy.c_str(), nullptr, 16);
}

}  // namespace power_detail

// True for a recorded call that asks for a power action: ExitWindowsEx, SetSystemPowerState,
// or the display-off system command sent to a window or handed to the default procedure.
inline bool IsPowerCall(std::string_view call) {
  const std::string_view name = call.substr(0, call.find('('));
  if (name == "ExitWindowsEx" || name == "SetSystemPowerState") return true;
  if (name != "SendMessageA" && name != "DefWindowProcA") return false;
  const std::vector<std::string_view> last = power_detail::LastArguments(call, 3);
  if (last.size() != 3) return true;  // a line this check cannot read is not waved through
  // The system command is in wParam's upper bits; the lowest four are the system's own.
  return power_detail::Hex(last[0]) == sys::kWmSysCommand &&
         (power_detail::Hex(last[1]) & 0xFFF0) == sys::kScMonitorPower;
}

inline void CheckNoPowerCall(const sys::testing::RecordingTable& os, std::string_view context) {
  for (const std::string& call : os.Calls()) {
    FUZZ_CHECK(!IsPowerCall(call), std::string(context) + ": the start-up asked for " + call);
  }
}

}  // namespace moxel::fuzz
