// Requests whose answer nobody waits for. A power request may stand for minutes behind a
// polkit password prompt or a service that hangs; the caller goes on once the request has
// left, as ExitWindowsEx returns once a shutdown has started, and a worker thread keeps the
// connection open until the answer comes (polkit checks a caller that is still there) and
// then drops it. A refusal that arrives later is not reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/linux/bus.h"
#include "system/linux/bus_call.h"

namespace sys::standin {

// Sends `call` on `bus` and hands the connection over. True once the call has been written
// to the bus; false when it could not be, within `sendTimeoutUsec`.
bool SendAndForget(Bus bus, const BusCall& call, std::uint64_t sendTimeoutUsec = kQueryTimeoutUsec,
                   std::uint64_t answerTimeoutUsec = kRequestTimeoutUsec);

// Requests sent whose answer has not come yet.
std::size_t RequestsInFlight();

}  // namespace sys::standin
