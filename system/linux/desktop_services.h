// Which desktop offers what, on the session bus: the services that log the user off and
// those that switch the display off. Each table is tried in order. Of the log-off table the
// first row whose service is on the session bus is used; of the display-off table each row
// whose service is there is asked in turn until one carries the call out. Adding a desktop is
// adding a row.
#pragma once

#include <span>

#include "system/linux/bus_call.h"

namespace sys::standin {

struct LogOffService {
  const char* desktop;
  BusCall unforced;  // the session manager's own log-off, without its confirmation dialog
  BusCall forced;    // the variant that does not wait for programs that object, or the same
};

struct DisplayOffService {
  const char* desktop;
  BusCall call;
};

std::span<const LogOffService> LogOffServices();
std::span<const DisplayOffService> DisplayOffServices();

}  // namespace sys::standin
