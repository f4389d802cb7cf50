/*
 * Turns a call written as data into an sd-bus message and sends it. Call fixes the deadline, then
 * NewMethodCall builds the message and AppendArguments fills it in order. CallMessage only ever
 * gets a complete message; a failed build sends nothing.
 */
#include "system/linux/bus_call.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace sys::standin {

int AppendArguments(sd_bus_message* message, const BusArguments& arguments) {
  for (std::size_t i = 0; i < arguments.count; ++i) {
    const BusValue& value = arguments.values[i];
    int r = 0;
    // sd_bus_message_append reads its variadic arguments by the type string, so the 64-bit number
    // must first be narrowed to the width that type expects.
    switch (value.type) {
      case 'b':
        r = sd_bus_message_append(message, "b", static_cast<int>(value.number != 0));
        break;
      case 'i':
        r = sd_bus_message_append(message, "i", static_cast<std::int32_t>(value.number));
        break;
      case 'u':
        r = sd_bus_message_append(message, "u", static_cast<std::uint32_t>(value.number));
        break;
      case 's':
        r = sd_bus_message_append(message, "s", value.text);
        break;
      case 'v':
        r = sd_bus_message_append(message, "v", "i", static_cast<std::int32_t>(value.number));
        break;
      default:
        r = -EINVAL;  // a table row with a type nobody sends
        break;
    }
    if (r < 0) return r;
  }
  return 0;
}

Message NewMethodCall(sd_bus* bus, const BusCall& call) {
  sd_bus_message* raw = nullptr;
  if (bus == nullptr || sd_bus_message_new_method_call(bus, &raw, call.method.service, call.method.path,
                                                       call.method.interface, call.method.member) < 0) {
    return nullptr;
  }
  // Owned from here, so a failed append releases the half-filled message.
  Message message(raw);
  if (AppendArguments(message.get(), call.arguments) < 0) return nullptr;
  return message;
}

CallResult Call(sd_bus* bus, const BusCall& call, std::uint64_t timeoutUsec) {
  // Taken before the message is built, so building counts against timeoutUsec too.
  const std::uint64_t deadlineUsec = DeadlineAfter(timeoutUsec);
  const Message message = NewMethodCall(bus, call);
  if (!message) {
    // A default CallResult has status 0, which Ok() takes as success.
    CallResult unmade;
    unmade.status = -EINVAL;
    return unmade;
  }
  return CallMessage(bus, message.get(), deadlineUsec);
}

}  // namespace sys::standin
