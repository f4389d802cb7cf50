/*
 * Talks to a private bus over sd-bus, both to set up mock services and to read back what they
 * recorded. Nearly every operation goes through Call, which builds a message, sends it and blocks
 * until the reply or an error arrives. Replies are held in an owning pointer and walked in the
 * order of their signature, each container entered and left in turn. A negative sd-bus status
 * becomes an exception, so a malformed reply ends the operation instead of giving a partial
 * result.
 */
#include "harness/bus_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/power_requests.h"
#include "harness/wait_until.h"

namespace moxel::harness {

namespace {

constexpr const char* kMockInterface = "org.freedesktop.DBus.Mock";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// A give-up bound: a service the test reads (mutter, a mock) may take seconds to answer on a
// loaded machine, and mutter under load has been seen taking more than ten.
constexpr std::uint64_t kTimeoutUsec = std::chrono::duration_cast<std::chrono::microseconds>(kGiveUpAfter).count();

// Drops the one reference the holder owns. Strings read from a message point into it, so they must
// be copied before this runs.
struct MessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

// sd-bus returns a negative errno on failure. Zero and positive results pass, because the reading
// loops use zero to recognise the end of an array.
void Check(int status, const char* what) {
  if (status < 0) throw std::runtime_error(std::string(what) + " failed: " + std::strerror(-status));
}

// One argument of a recorded call, from inside its variant.
std::string FormatVariant(sd_bus_message* m) {
  char type = 0;
  const char* contents = nullptr;
  // For a variant holding a uint32 the peek gives type 'v' and contents "u"; entering the
  // container needs that inner signature.
  Check(sd_bus_message_peek_type(m, &type, &contents), "peek variant");
  Check(sd_bus_message_enter_container(m, 'v', contents), "enter variant");
  std::string text = "?";
  char inner = 0;
  Check(sd_bus_message_peek_type(m, &inner, nullptr), "peek argument");
  switch (inner) {
    case 'b': {
      // sd-bus stores a D-Bus boolean through an int pointer, so a C++ bool here would be overrun.
      int value = 0;
      Check(sd_bus_message_read_basic(m, 'b', &value), "read b");
      text = value ? "true" : "false";
      break;
    }
    case 'u': {
      std::uint32_t value = 0;
      Check(sd_bus_message_read_basic(m, 'u', &value), "read u");
      text = std::to_string(value);
      break;
    }
    case 'i': {
      std::int32_t value = 0;
      Check(sd_bus_message_read_basic(m, 'i', &value), "read i");
      text = std::to_string(value);
      break;
    }
    case 't': {
      std::uint64_t value = 0;
      Check(sd_bus_message_read_basic(m, 't', &value), "read t");
      text = std::to_string(value);
      break;
    }
    case 's':
    case 'o': {
      const char* value = nullptr;
      Check(sd_bus_message_read_basic(m, inner, &value), "read s");
      text = std::string("\"") + value + "\"";
      break;
    }
    default:
      // The value must still be consumed, since a container can be left only at its end. The text
      // stays "?".
      Check(sd_bus_message_skip(m, nullptr), "skip argument");
  }
  Check(sd_bus_message_exit_container(m), "exit variant");
  return text;
}

}  // namespace

HeldInhibitor::~HeldInhibitor() {
  // A moved-from object holds -1, so the descriptor is closed once, by its last holder.
  if (fd_ >= 0) ::close(fd_);
}

BusClient::BusClient(const std::string& address) {
  Check(sd_bus_new(&bus_), "sd_bus_new");
  Check(sd_bus_set_address(bus_, address.c_str()), "sd_bus_set_address");
  // Being a bus client makes the connection introduce itself to the daemon and receive a unique
  // name. Like the address, this has to be set before the start.
  Check(sd_bus_set_bus_client(bus_, 1), "sd_bus_set_bus_client");
  Check(sd_bus_start(bus_), "connecting to the private bus");
  // sd_bus_start only begins the handshake; a connection that has not finished it is dropped
  // by the daemon after its authentication timeout, so a client first used a minute later
  // would find itself disconnected. Asking for the unique name waits until it is done.
  const char* unique = nullptr;
  Check(sd_bus_get_unique_name(bus_, &unique), "finishing the connection to the private bus");
}

// Sends what is still queued, closes the connection and then drops the reference.
BusClient::~BusClient() { sd_bus_flush_close_unref(bus_); }

// The variable arguments must match `types` exactly, as nothing checks them at compile time. A
// variant takes two or more: its content signature, then its value, so "ssv" is followed by two
// strings, "i" and an int. Null `types` means no arguments. The returned reply is owned by the
// caller.
sd_bus_message* BusClient::Call(const std::string& service, const std::string& path, const std::string& interface,
                                const std::string& member, const char* types, ...) {
  sd_bus_message* raw = nullptr;
  Check(sd_bus_message_new_method_call(bus_, &raw, service.c_str(), path.c_str(), interface.c_str(), member.c_str()),
        "new method call");
  Message call(raw);
  if (types != nullptr) {
    va_list arguments;
    va_start(arguments, types);
    const int r = sd_bus_message_appendv(call.get(), types, arguments);
    va_end(arguments);
    Check(r, "append arguments");
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call(bus_, call.get(), kTimeoutUsec, &error, &reply);
  if (r < 0) {
    // The text is copied before the error is freed. When the error carries no message, the
    // negative status supplies one.
    const std::string message = member + ": " + (error.message ? error.message : std::strerror(-r));
    sd_bus_error_free(&error);
    throw std::runtime_error(message);
  }
  return reply;
}

bool BusClient::NameHasOwner(const std::string& name) {
  Message reply(
      Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", "s", name.c_str()));
  int owned = 0;
  Check(sd_bus_message_read(reply.get(), "b", &owned), "read NameHasOwner");
  return owned != 0;
}

std::vector<std::string> BusClient::Names() {
  Message reply(Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", nullptr));
  std::vector<std::string> names;
  Check(sd_bus_message_enter_container(reply.get(), 'a', "s"), "enter names");
  for (;;) {
    const char* name = nullptr;
    // Gives a positive number for each name read and 0 at the end of the array, which ends the
    // loop without an error.
    const int more = sd_bus_message_read_basic(reply.get(), 's', &name);
    Check(more, "read name");
    if (more == 0) break;
    names.emplace_back(name);
  }
  return names;
}

bool BusClient::WaitForName(const std::string& name, std::chrono::milliseconds timeout) {
  // Asks the daemon again on each try. A failing call still throws, so false means only that the
  // name had no owner in time.
  return WaitUntil([&] { return NameHasOwner(name); }, timeout);
}

std::int32_t BusClient::GetInt32Property(const std::string& service, const std::string& path,
                                         const std::string& interface, const std::string& name) {
  Message reply(Call(service, path, kPropertiesInterface, "Get", "ss", interface.c_str(), name.c_str()));
  std::int32_t value = 0;
  // Reading a variant names the type expected inside it; a property of another type makes the read
  // fail and throw.
  Check(sd_bus_message_read(reply.get(), "v", "i", &value), "read an int32 property");
  return value;
}

void BusClient::SetInt32Property(const std::string& service, const std::string& path, const std::string& interface,
                                 const std::string& name, std::int32_t value) {
  Message ignored(Call(service, path, kPropertiesInterface, "Set", "ssv", interface.c_str(), name.c_str(), "i", value));
}

void BusClient::AddInt32Property(const std::string& service, const std::string& path, const std::string& interface,
                                 const std::string& name, std::int32_t value) {
  Message ignored(
      Call(service, path, kMockInterface, "AddProperty", "ssv", interface.c_str(), name.c_str(), "i", value));
}

void BusClient::Reset(const std::string& service, const std::string& path) {
  Message ignored(Call(service, path, kMockInterface, "Reset", nullptr));
}

void BusClient::ClearCalls(const std::string& service, const std::string& path) {
  Message ignored(Call(service, path, kMockInterface, "ClearCalls", nullptr));
}

void BusClient::AddMethod(const std::string& service, const std::string& path, const std::string& interface,
                          const std::string& name, const std::string& inSignature, const std::string& outSignature,
                          const std::string& code) {
  // The signatures describe the arguments and the result in D-Bus notation, and the mock runs
  // `code` as Python whenever the method is called.
  Message ignored(Call(service, path, kMockInterface, "AddMethod", "sssss", interface.c_str(), name.c_str(),
                       inSignature.c_str(), outSignature.c_str(), code.c_str()));
}

std::vector<std::string> BusClient::Calls(const std::string& service, const std::string& path) {
  Message reply(Call(service, path, kMockInterface, "GetCalls", nullptr));
  sd_bus_message* m = reply.get();
  std::vector<std::string> calls;
  // Each entry is a timestamp, the method's name and an array of variants with its arguments.
  Check(sd_bus_message_enter_container(m, 'a', "(tsav)"), "enter calls");
  for (;;) {
    const int more = sd_bus_message_enter_container(m, 'r', "tsav");
    Check(more, "enter call");
    if (more == 0) break;
    std::uint64_t when = 0;
    const char* method = nullptr;
    // The timestamp has to be read to get to the name behind it, though the line leaves it out.
    Check(sd_bus_message_read(m, "ts", &when, &method), "read call");
    std::string line = std::string(method) + "(";
    Check(sd_bus_message_enter_container(m, 'a', "v"), "enter arguments");
    // With false, the end test looks at the current array only. A call PowerOff with one true
    // argument starts as "PowerOff(", gains "true" without a comma and is closed as
    // "PowerOff(true)".
    for (bool first = true; sd_bus_message_at_end(m, false) == 0; first = false) {
      if (!first) line += ", ";
      line += FormatVariant(m);
    }
    // The argument array is left first, then the call's struct; only then does the next round
    // stand at the following entry.
    Check(sd_bus_message_exit_container(m), "exit arguments");
    Check(sd_bus_message_exit_container(m), "exit call");
    calls.push_back(line + ")");
  }
  return calls;
}

std::string BusClient::AddSession(const std::string& id, const std::string& seat, std::uint32_t uid,
                                  const std::string& user) {
  // The final 1 is the boolean that marks the session as active.
  Message reply(
      Call(kLogin, kLoginPath, kMockInterface, "AddSession", "ssusb", id.c_str(), seat.c_str(), uid, user.c_str(), 1));
  const char* path = nullptr;
  Check(sd_bus_message_read(reply.get(), "s", &path), "read AddSession");
  // The conversion to std::string copies the path before the reply that holds it is released.
  return path;
}

HeldInhibitor BusClient::Inhibit(const std::string& what, const std::string& mode) {
  Message reply(Call(kLogin, kLoginPath, kLoginManager, "Inhibit", "ssss", what.c_str(), "moxel-test", "held by a test",
                     mode.c_str()));
  // The copy made below is close-on-exec, so a program started while the lock is held does not
  // inherit it and prolong the lock. Its number is 3 or higher, clear of the standard streams.
  int fd = -1;
  Check(sd_bus_message_read(reply.get(), "h", &fd), "read Inhibit");
  // The message owns its descriptor; the lock lasts as long as a copy stays open.
  const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (held < 0) throw std::runtime_error("dup of the inhibitor descriptor failed");
  return HeldInhibitor(held);
}

// Each call asks logind anew; no count is kept here.
std::size_t BusClient::InhibitorCount() { return Inhibitors().size(); }

std::vector<std::string> BusClient::Inhibitors() {
  Message reply(Call(kLogin, kLoginPath, kLoginManager, "ListInhibitors", nullptr));
  sd_bus_message* m = reply.get();
  std::vector<std::string> inhibitors;
  Check(sd_bus_message_enter_container(m, 'a', "(ssssuu)"), "enter inhibitors");
  for (;;) {
    const char* what = nullptr;
    const char* who = nullptr;
    const char* why = nullptr;
    const char* mode = nullptr;
    std::uint32_t uid = 0;
    std::uint32_t pid = 0;
    // Reads one whole struct, or returns 0 at the end of the array. The uid and pid belong to the
    // signature and must be read, but the line omits them.
    const int more = sd_bus_message_read(m, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid);
    Check(more, "read inhibitor");
    if (more == 0) break;
    inhibitors.push_back(std::string(what) + " " + who + " " + why + " " + mode);
  }
  return inhibitors;
}

}  // namespace moxel::harness
