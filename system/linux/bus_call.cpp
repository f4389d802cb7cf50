#include "system/linux/bus_call.h"

namespace sys::standin {

int AppendArguments(sd_bus_message* message, const BusArguments& arguments) {
  for (std::size_t i = 0; i < arguments.count; ++i) {
    const BusValue& value = arguments.values[i];
    int r = 0;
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
        r = -22;  // -EINVAL: a table row with a type nobody sends
        break;
    }
    if (r < 0) return r;
  }
  return 0;
}

}  // namespace sys::standin
