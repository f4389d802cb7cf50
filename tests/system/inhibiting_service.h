// A desktop's keep-awake service as a python-dbusmock stand-in that keeps its holds the way
// the real ones do: each hold belongs to the connection that asked for it, and goes when it is
// given back or when that connection leaves the bus (gnome-session, the PowerManagement
// services and the portal all watch their callers' names). Its object carries two int32
// properties for the test to read: "Holds", held now, and "Given", ever given.
#pragma once

#include <string>
#include <vector>

#include "tests/system/power_fixture.h"

namespace moxel::test {

struct InhibitShape {
  const char* service;
  const char* path;
  const char* interface;
  const char* inSignature;
  bool requestObject;     // the portal: answers a request object, closed to give it back
  const char* release;    // the cookie's release method; unused for a request object
  unsigned firstCookie;   // the cookies given are this, then one more each time
  const char* checkCall;  // Python run first in every Inhibit, to refuse a call that is wrong
};

inline constexpr InhibitShape kGnomeSession = {"org.gnome.SessionManager",
                                               "/org/gnome/SessionManager",
                                               "org.gnome.SessionManager",
                                               "susu",
                                               false,
                                               "Uninhibit",
                                               4242,
                                               ""};
inline constexpr InhibitShape kPowerManagement = {"org.freedesktop.PowerManagement",
                                                  "/org/freedesktop/PowerManagement/Inhibit",
                                                  "org.freedesktop.PowerManagement.Inhibit",
                                                  "ss",
                                                  false,
                                                  "UnInhibit",
                                                  17,
                                                  ""};
// The options are a dictionary, which the call log does not spell: the stand-in refuses a
// call without the reason in them.
inline constexpr InhibitShape kPortal = {"org.freedesktop.portal.Desktop",
                                         "/org/freedesktop/portal/desktop",
                                         "org.freedesktop.portal.Inhibit",
                                         "sua{sv}",
                                         true,
                                         "",
                                         0,
                                         "assert args[2]['reason'] == 'A countdown to a shutdown is running'\n"};
// The portal's first request object, as its Inhibit makes it.
inline constexpr const char* kPortalRequest = "/org/freedesktop/portal/desktop/request/1_7/moxel";

// The Python of the stand-in's Inhibit: `before` runs first (a delay, say), and the hold is
// made after it, so a caller that has gone meanwhile finds its hold dropped at once.
inline std::string InhibitCode(const InhibitShape& shape, const std::string& before) {
  const std::string interface = shape.interface;
  std::string code = before + shape.checkCall +
                     "import sys, dbus\n"
                     // dbus-python hands the method no sender; the message is a local of its
                     // dispatcher, a few frames up.
                     "frame = sys._getframe()\n"
                     "while frame is not None and not hasattr(frame.f_locals.get('message'), 'get_sender'):\n"
                     "    frame = frame.f_back\n"
                     "sender = frame.f_locals['message'].get_sender()\n"
                     "props = self.props['" +
                     interface +
                     "']\n"
                     "holds = self.__dict__.setdefault('moxel_holds', {})\n"
                     "given = int(props['Given'])\n";
  if (shape.requestObject) {
    code += std::string("key = '") + kPortalRequest +
            "' + ('' if given == 0 else str(given))\n"
            "self.AddObject(key, 'org.freedesktop.portal.Request', {}, [('Close', '', '', "
            "\"main = objects['" +
            shape.path +
            "']\\n"
            "main.moxel_holds.pop(self.path, None)\\n"
            "main.props['" +
            interface +
            "']['Holds'] = dbus.Int32(len(main.moxel_holds))\\n\")])\n"
            "answer = dbus.ObjectPath(key)\n";
  } else {
    code += "key = " + std::to_string(shape.firstCookie) +
            " + given\n"
            "answer = dbus.UInt32(key)\n";
  }
  code +=
      // A caller that has gone before the answer holds nothing, as at the real services.
      "if self.connection.name_has_owner(sender):\n"
      "    holds[key] = sender\n"
      "props['Given'] = dbus.Int32(given + 1)\n"
      "props['Holds'] = dbus.Int32(len(holds))\n"
      "def gone(owner, obj=self, key=key, props=props):\n"
      "    if owner == '':\n"
      "        obj.moxel_holds.pop(key, None)\n"
      "        props['Holds'] = dbus.Int32(len(obj.moxel_holds))\n"
      "self.__dict__.setdefault('moxel_watches', []).append(self.connection.watch_name_owner(sender, gone))\n"
      "ret = answer\n";
  return code;
}

class InhibitingService {
 public:
  // `before`: Python run at the start of every Inhibit.
  explicit InhibitingService(const InhibitShape& shape, const std::string& before = "")
      : shape_(shape), mock_(shape.service, shape.path, shape.interface) {
    if (!mock_.Ready()) return;
    BusClient& bus = PowerServices::Get().Session();
    bus.AddInt32Property(shape.service, shape.path, shape.interface, "Holds", 0);
    bus.AddInt32Property(shape.service, shape.path, shape.interface, "Given", 0);
    bus.AddMethod(shape.service, shape.path, shape.interface, "Inhibit", shape.inSignature,
                  shape.requestObject ? "o" : "u", InhibitCode(shape, before));
    if (!shape.requestObject) {
      bus.AddMethod(shape.service, shape.path, shape.interface, shape.release, "u", "",
                    std::string("holds = self.__dict__.setdefault('moxel_holds', {})\n"
                                "holds.pop(int(args[0]), None)\n"
                                "self.props['") +
                        shape.interface + "']['Holds'] = dbus.Int32(len(holds))\n");
    }
  }

  bool Ready() const { return mock_.Ready(); }
  int Holds() { return Property("Holds"); }
  int Given() { return Property("Given"); }
  // The calls its main object received, as BusClient::Calls writes them.
  std::vector<std::string> Calls() { return PowerServices::Get().Session().Calls(shape_.service, shape_.path); }

 private:
  int Property(const char* name) {
    return PowerServices::Get().Session().GetInt32Property(shape_.service, shape_.path, shape_.interface, name);
  }

  InhibitShape shape_;
  SessionServiceMock mock_;
};

}  // namespace moxel::test
