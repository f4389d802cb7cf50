// A client of the private buses (harness/dbus_daemon.h starts them) that sets python-dbusmock
// up and reads what reached it. Nothing here touches the machine's own buses.
#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace moxel::harness {

// A held logind inhibitor: the lock lasts until this goes.
class HeldInhibitor {
 public:
  explicit HeldInhibitor(int fd) : fd_(fd) {}
  ~HeldInhibitor();
  HeldInhibitor(HeldInhibitor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  HeldInhibitor(const HeldInhibitor&) = delete;
  HeldInhibitor& operator=(const HeldInhibitor&) = delete;

 private:
  int fd_;
};

// A connection to a private bus. Failures throw std::runtime_error, which fails the test.
class BusClient {
 public:
  explicit BusClient(const std::string& address);
  ~BusClient();
  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  bool NameHasOwner(const std::string& name);
  // Every name on the bus, the connections' unique names among them.
  std::vector<std::string> Names();
  bool WaitForName(const std::string& name, std::chrono::milliseconds timeout);

  // An int32 property of one object, through org.freedesktop.DBus.Properties.
  std::int32_t GetInt32Property(const std::string& service, const std::string& path, const std::string& interface,
                                const std::string& name);
  void SetInt32Property(const std::string& service, const std::string& path, const std::string& interface,
                        const std::string& name, std::int32_t value);

  // dbusmock's control interface (org.freedesktop.DBus.Mock) on one object.
  void AddInt32Property(const std::string& service, const std::string& path, const std::string& interface,
                        const std::string& name, std::int32_t value);
  void Reset(const std::string& service, const std::string& path);
  void ClearCalls(const std::string& service, const std::string& path);
  void AddMethod(const std::string& service, const std::string& path, const std::string& interface,
                 const std::string& name, const std::string& inSignature, const std::string& outSignature,
                 const std::string& code);
  // The methods called on the object since the last ClearCalls, one line each, written as
  // Name(arguments): booleans true/false, numbers in decimal, strings in double quotes,
  // e.g. PowerOff(true), Logout(2), GetSession("c1").
  std::vector<std::string> Calls(const std::string& service, const std::string& path);

  // logind template helpers.
  std::string AddSession(const std::string& id, const std::string& seat, std::uint32_t uid, const std::string& user);
  HeldInhibitor Inhibit(const std::string& what, const std::string& mode);
  std::size_t InhibitorCount();
  // logind's inhibitors as ListInhibitors gives them, one line each: "what who why mode".
  std::vector<std::string> Inhibitors();

  // Any other method: its reply, which the caller gives back with sd_bus_message_unref.
  sd_bus_message* Call(const std::string& service, const std::string& path, const std::string& interface,
                       const std::string& member, const char* types, ...);

 private:
  sd_bus* bus_ = nullptr;
};

}  // namespace moxel::harness
