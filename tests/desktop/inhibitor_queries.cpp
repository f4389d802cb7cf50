/*
 * Asks the desktops' session and power services over D-Bus what holds them, and turns the answers
 * into lines of text that a test can compare. Each question opens a Query, a connection of its
 * own, and makes blocking calls on it. An sd-bus failure becomes an exception in Check; Asking
 * turns that into a line in parentheses and XfceSessionIdle into false, so a caller can keep
 * polling a service that is not up yet.
 */
#include "tests/desktop/inhibitor_queries.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace moxel::test {

namespace {

// In microseconds, as sd_bus_call takes it: 5 s for each call, not for a whole question. A call
// that runs out of it throws, so the rest of its question is not asked.
constexpr std::uint64_t kTimeoutUsec = 5'000'000;

struct BusRelease {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

// sd-bus returns a negative errno on failure, hence the minus sign for strerror. Zero and positive
// results pass.
void Check(int status, const std::string& what) {
  if (status < 0) throw std::runtime_error(what + ": " + std::strerror(-status));
}

// A connection of its own for each query, as a panel applet asking would have.
class Query {
 public:
  explicit Query(const std::string& address) {
    sd_bus* bus = nullptr;
    Check(sd_bus_new(&bus), "sd_bus_new");
    // Owned before the next step that can fail: when a Check below throws, ~Query does not run,
    // but the finished bus_ member still releases the connection.
    bus_.reset(bus);
    Check(sd_bus_set_address(bus, address.c_str()), "sd_bus_set_address");
    // Makes starting the connection send the bus's Hello, which a message bus requires before it
    // takes other calls.
    Check(sd_bus_set_bus_client(bus, 1), "sd_bus_set_bus_client");
    Check(sd_bus_start(bus), "sd_bus_start");
  }

  // Calls a method without arguments, or with one uint32 when `argument` is given.
  Message Call(const char* service, const char* path, const char* interface, const char* member,
               const std::uint32_t* argument = nullptr) {
    sd_bus_message* request = nullptr;
    Check(sd_bus_message_new_method_call(bus_.get(), &request, service, path, interface, member), member);
    // Releases the request on every way out, a throwing Check included.
    const Message owned(request);
    if (argument != nullptr) Check(sd_bus_message_append_basic(request, 'u', argument), member);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int status = sd_bus_call(bus_.get(), request, kTimeoutUsec, &error, &reply);
    // Copied before sd_bus_error_free releases the text. The message is null when the call
    // succeeded, and a std::string cannot be built from null.
    const std::string why = std::string(member) + " failed: " + (error.message ? error.message : "");
    sd_bus_error_free(&error);
    Check(status, why);
    return Message(reply);
  }

  std::string String(const char* service, const char* path, const char* interface, const char* member) {
    Message reply = Call(service, path, interface, member);
    const char* value = nullptr;
    Check(sd_bus_message_read_basic(reply.get(), 's', &value), member);
    // The text belongs to the reply, so it is copied into the returned string before the reply is
    // released.
    return value;
  }

  std::uint32_t Uint32(const char* service, const char* path, const char* interface, const char* member) {
    Message reply = Call(service, path, interface, member);
    std::uint32_t value = 0;
    Check(sd_bus_message_read_basic(reply.get(), 'u', &value), member);
    return value;
  }

  bool Bool(const char* service, const char* path, const char* interface, const char* member,
            const std::uint32_t* argument = nullptr) {
    Message reply = Call(service, path, interface, member, argument);
    // sd-bus writes a 'b' as a whole int; a bool would be too small for it.
    int value = 0;
    Check(sd_bus_message_read_basic(reply.get(), 'b', &value), member);
    return value != 0;
  }

 private:
  std::unique_ptr<sd_bus, BusRelease> bus_;
};

constexpr const char* kGnomeSession = "org.gnome.SessionManager";
constexpr const char* kGnomeSessionPath = "/org/gnome/SessionManager";
constexpr const char* kGnomeInhibitor = "org.gnome.SessionManager.Inhibitor";
constexpr const char* kPowerManagement = "org.freedesktop.PowerManagement";
constexpr const char* kPowerManagementInhibit = "org.freedesktop.PowerManagement.Inhibit";
constexpr const char* kPowerManagementPath = "/org/freedesktop/PowerManagement/Inhibit";
constexpr const char* kPowerDevil = "org.kde.Solid.PowerManagement";
constexpr const char* kPolicyAgentPath = "/org/kde/Solid/PowerManagement/PolicyAgent";
constexpr const char* kPolicyAgent = "org.kde.Solid.PowerManagement.PolicyAgent";

// Lines found before a failure are kept and the failure's line is put after them, so a partial
// answer can still match a line the test looks for.
template <class Ask>
std::vector<std::string> Asking(Ask ask) {
  std::vector<std::string> lines;
  try {
    ask(lines);
  } catch (const std::runtime_error& error) {
    lines.push_back(std::string("(") + error.what() + ")");
  }
  return lines;
}

}  // namespace

std::vector<std::string> GnomeSessionInhibitors(const std::string& sessionAddress) {
  return Asking([&](std::vector<std::string>& lines) {
    Query query(sessionAddress);
    // The paths are copied because the ones read point into the reply, which is released at the
    // end of the block.
    std::vector<std::string> paths;
    {
      Message reply = query.Call(kGnomeSession, kGnomeSessionPath, kGnomeSession, "GetInhibitors");
      Check(sd_bus_message_enter_container(reply.get(), 'a', "o"), "GetInhibitors");
      const char* path = nullptr;
      while (sd_bus_message_read_basic(reply.get(), 'o', &path) > 0) paths.emplace_back(path);
    }
    // An inhibitor that goes between the listing and these calls can make one of them fail; the
    // lines so far then stay, and IsInhibited is not asked.
    for (const std::string& path : paths) {
      const char* at = path.c_str();
      lines.push_back(query.String(kGnomeSession, at, kGnomeInhibitor, "GetAppId") + " " +
                      std::to_string(query.Uint32(kGnomeSession, at, kGnomeInhibitor, "GetFlags")) + " " +
                      query.String(kGnomeSession, at, kGnomeInhibitor, "GetReason"));
    }
    const std::uint32_t suspend = 4;
    if (query.Bool(kGnomeSession, kGnomeSessionPath, kGnomeSession, "IsInhibited", &suspend))
      lines.emplace_back("IsInhibited(4)");
  });
}

// An empty result means the service answered no; a service that did not answer gives a line in
// parentheses instead.
std::vector<std::string> PowerManagementInhibit(const std::string& sessionAddress) {
  return Asking([&](std::vector<std::string>& lines) {
    Query query(sessionAddress);
    if (query.Bool(kPowerManagement, kPowerManagementPath, kPowerManagementInhibit, "HasInhibit"))
      lines.emplace_back("HasInhibit");
  });
}

std::vector<std::string> PowerDevilInhibitions(const std::string& sessionAddress) {
  std::vector<std::string> lines = Asking([&](std::vector<std::string>& found) {
    Query query(sessionAddress);
    Message reply = query.Call(kPowerDevil, kPolicyAgentPath, kPolicyAgent, "ListInhibitions");
    Check(sd_bus_message_enter_container(reply.get(), 'a', "(ss)"), "ListInhibitions");
    const char* who = nullptr;
    const char* why = nullptr;
    while (sd_bus_message_read(reply.get(), "(ss)", &who, &why) > 0) found.push_back(std::string(who) + " " + why);
  });
  // Asked separately, on a second connection, so a failure of the policy agent does not keep this
  // answer out, and each can add its own failure line.
  for (std::string& line : PowerManagementInhibit(sessionAddress)) lines.push_back(std::move(line));
  return lines;
}

// A failed call counts as not idle, so waiting on this goes on while the session manager has yet
// to take its name on the bus.
bool XfceSessionIdle(const std::string& sessionAddress) {
  try {
    Query query(sessionAddress);
    return query.Uint32("org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
                        "GetState") == 1;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// A failure appears among the names as a text in parentheses, so a test expecting an exact list
// fails and shows the reason.
std::vector<std::string> ActivatableNames(const std::string& address) {
  return Asking([&](std::vector<std::string>& names) {
    Query query(address);
    Message reply =
        query.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListActivatableNames");
    Check(sd_bus_message_enter_container(reply.get(), 'a', "s"), "ListActivatableNames");
    const char* name = nullptr;
    while (sd_bus_message_read_basic(reply.get(), 's', &name) > 0) names.emplace_back(name);
  });
}

}  // namespace moxel::test
