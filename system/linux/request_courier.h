// Requests whose answer nobody waits for. A power request may stand for minutes behind a
// polkit password prompt or a service that hangs; the caller goes on once the request has
// left, as ExitWindowsEx returns once a shutdown has started, and a worker thread keeps the
// connection open until the answer comes (polkit checks a caller that is still there) and
// then drops it. A refusal that arrives later is not reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "system/linux/bus.h"
#include "system/linux/bus_call.h"

namespace sys::standin {

// Sends `call` on `bus` and hands the connection over. True once the call has been written
// to the bus; false when it could not be, within `sendTimeoutUsec`, when its refusal had
// already come back by then, or when nothing could be left to collect its answer.
bool SendAndForget(Bus bus, const BusCall& call, std::uint64_t sendTimeoutUsec = kQueryTimeoutUsec,
                   std::uint64_t answerTimeoutUsec = kRequestTimeoutUsec);

// Requests sent whose answer has not come yet.
std::size_t RequestsInFlight();

// Returns once every request in flight has its answer or has reached its own time limit. The
// program calls it after its windows have gone: a request whose caller leaves is dropped by
// polkit, so the process stays until its requests are settled.
void AwaitRequestsInFlight();

// What the courier needs from the system to carry a request: a descriptor that wakes its
// worker (an eventfd; -1 when none can be had) and the worker thread itself (a thread that
// cannot be started throws std::system_error, as std::thread does). The worker ends when it
// has nothing left to carry, so each request handed to an idle courier asks for both again.
// Tests put in ones that fail, as a process out of descriptors or threads sees.
struct CourierResources {
  int (*openWake)();
  std::thread (*startWorker)(const std::function<void()>& work);
};
CourierResources DefaultCourierResources();
void SetCourierResources(const CourierResources& resources);

}  // namespace sys::standin
