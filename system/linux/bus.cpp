#include "system/linux/bus.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace sys::standin {

namespace {

std::atomic<bool> explicitAddressesRequired{false};

bool AddressGiven(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

Bus Open(int (*open)(sd_bus**), const char* addressVariable) {
  if (explicitAddressesRequired.load() && !AddressGiven(addressVariable)) return nullptr;
  sd_bus* bus = nullptr;
  if (open(&bus) < 0) return nullptr;
  // The power methods take their own "interactive" argument; the message flag lets polkit ask
  // for a password on the caller's behalf as well.
  sd_bus_set_allow_interactive_authorization(bus, 1);
  return Bus(bus);
}

}  // namespace

void RequireExplicitBusAddresses() { explicitAddressesRequired.store(true); }

Bus OpenSystemBus() { return Open(sd_bus_open_system, "DBUS_SYSTEM_BUS_ADDRESS"); }

Bus OpenSessionBus() { return Open(sd_bus_open_user, "DBUS_SESSION_BUS_ADDRESS"); }

bool CallResult::TimedOut() const {
  return status == -ETIMEDOUT || errorName == SD_BUS_ERROR_TIMEOUT || errorName == SD_BUS_ERROR_NO_REPLY;
}

bool CallResult::Denied() const {
  return status == -EACCES || status == -EPERM || errorName == SD_BUS_ERROR_ACCESS_DENIED ||
         errorName == SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED;
}

CallResult CallMethod(sd_bus* bus, const char* service, const char* path, const char* interface, const char* member,
                      std::uint64_t timeoutUsec, const char* types, ...) {
  CallResult result;
  if (bus == nullptr) {
    result.status = -ENOTCONN;
    return result;
  }
  sd_bus_message* raw = nullptr;
  result.status = sd_bus_message_new_method_call(bus, &raw, service, path, interface, member);
  Message call(raw);
  if (result.status < 0) return result;
  if (types != nullptr) {
    va_list arguments;
    va_start(arguments, types);
    result.status = sd_bus_message_appendv(call.get(), types, arguments);
    va_end(arguments);
    if (result.status < 0) return result;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  result.status = sd_bus_call(bus, call.get(), timeoutUsec, &error, &reply);
  result.reply.reset(reply);
  if (sd_bus_error_is_set(&error)) result.errorName = error.name;
  sd_bus_error_free(&error);
  return result;
}

std::set<std::string> BusNames(sd_bus* bus) {
  std::set<std::string> names;
  CallResult answer = CallMethod(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "ListNames", kQueryTimeoutUsec, nullptr);
  char** list = nullptr;
  if (!answer.Ok() || sd_bus_message_read_strv(answer.reply.get(), &list) < 0 || list == nullptr) return names;
  for (char** name = list; *name != nullptr; ++name) {
    names.insert(*name);
    std::free(*name);
  }
  std::free(list);
  return names;
}

}  // namespace sys::standin
