// A sandbox's buses: inside Flatpak (and Snap) this program reaches the session bus, and the
// system bus where it may, through the sandbox's filtering bus proxy, not the daemon itself.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace sys::standin {

// Opens the bus at the D-Bus address `address` (its first unix:path= or unix:abstract=
// entry) so that the authentication gets through a filtering proxy: sd-bus's own lines, all
// but its BEGIN, are sent at once, and the BEGIN only when the daemon's answers to them are in,
// waiting for those at most `timeoutUsec`. The connection is left as sd_bus_start leaves it,
// with Hello still to come. -EAFNOSUPPORT for an address of another kind, which the caller
// opens as sd-bus does; another negative errno when it cannot be opened.
int OpenBehindSandboxProxy(const std::string& address, std::uint64_t timeoutUsec, sd_bus** opened);

}  // namespace sys::standin
