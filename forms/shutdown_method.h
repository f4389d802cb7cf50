// The six methods, carried as an unsigned 8-bit code: position in the method list + 1.
#pragma once

#include <cstdint>

enum ShutdownMethod : std::uint8_t {
  smLogOff = 1,
  smPowerOff = 2,
  smReboot = 3,
  smSuspend = 4,
  smHibernate = 5,
  smMonitorOff = 6,
};

// Carries out the method through the operating system, with the shutdown privilege enabled
// first on the NT family. 1 when a request of codes 1 to 5 was made and succeeded, else 0;
// for Monitor-off (and every code above) what the message returned.
int ExecutePowerAction(bool force, ShutdownMethod method);
