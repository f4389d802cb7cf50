// A D-Bus method call written as data, so the desktops' services can be listed in tables:
// where the method lives and the arguments it is given.
#pragma once

#include <systemd/sd-bus.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "system/linux/bus.h"

namespace sys::standin {

struct BusMethod {
  const char* service;
  const char* path;
  const char* interface;
  const char* member;
};

// One argument: its D-Bus type and value. 'v' is an int32 wrapped in a variant, as a
// property's new value is sent.
struct BusValue {
  char type = 0;  // 'b', 'i', 'u', 's' or 'v'
  std::int64_t number = 0;
  const char* text = nullptr;
};

constexpr BusValue Boolean(bool value) { return {'b', value ? 1 : 0, nullptr}; }
constexpr BusValue Int32(std::int32_t value) { return {'i', value, nullptr}; }
constexpr BusValue Uint32(std::uint32_t value) { return {'u', value, nullptr}; }
constexpr BusValue String(const char* value) { return {'s', 0, value}; }
constexpr BusValue VariantInt32(std::int32_t value) { return {'v', value, nullptr}; }

struct BusArguments {
  std::array<BusValue, 4> values{};
  std::size_t count = 0;
};

template <class... Values>
constexpr BusArguments Arguments(Values... values) {
  static_assert(sizeof...(Values) <= 4, "a table's call takes at most four arguments");
  return {{values...}, sizeof...(Values)};
}

struct BusCall {
  BusMethod method;
  BusArguments arguments;
};

// Appends the arguments to a method call message: sd-bus's result, negative on failure.
int AppendArguments(sd_bus_message* message, const BusArguments& arguments);

// The method call message for `call` on `bus`, its arguments appended; null when it cannot
// be made.
Message NewMethodCall(sd_bus* bus, const BusCall& call);

// Makes `call` on `bus` and waits for its answer, at most `timeoutUsec` in all, as
// CallMethod does.
CallResult Call(sd_bus* bus, const BusCall& call, std::uint64_t timeoutUsec);

}  // namespace sys::standin
