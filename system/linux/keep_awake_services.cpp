// The rows come from each desktop's published D-Bus interfaces.
#include "system/linux/keep_awake_services.h"

#include <cstdint>
#include <span>

#include "system/linux/bus.h"

namespace sys::standin {

namespace {

constexpr const char* kApplication = "Moxel";
// gnome-session finds the program's name and icon from its desktop entry's id.
constexpr const char* kDesktopId = MOXEL_APP_ID;
constexpr const char* kReason = "A countdown to a shutdown is running";

// gnome-session's and the desktop portal's flag for suspend. Not 8 (idle): that would also
// keep the screen from blanking and locking as the user set it to.
constexpr std::uint32_t kInhibitSuspend = 4;

// LXQt serves none of these (its power management never looks at inhibitors): it gets
// logind's lock, and the README tells its users what that does not cover.
constexpr KeepAwakeService kDesktopServices[] = {
    {"GNOME, MATE, Cinnamon",
     false,
     {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Inhibit"},
     // app_id, toplevel_xid (0: no X window, as on Wayland), reason, flags
     Arguments(String(kDesktopId), Uint32(0), String(kReason), Uint32(kInhibitSuspend)),
     false,
     "Uninhibit",
     HoldKind::Cookie},
    {"KDE Plasma, Xfce",
     false,
     {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
      "org.freedesktop.PowerManagement.Inhibit", "Inhibit"},
     Arguments(String(kApplication), String(kReason)),
     false,
     "UnInhibit",
     HoldKind::Cookie},
    // Outside a sandbox the portal's name may be on the bus with a backend that holds nothing;
    // there the desktop's own service is the one that counts.
    {"Sandboxed, through the desktop portal",
     true,
     {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Inhibit", "Inhibit"},
     // window (none), flags, then the options
     Arguments(String(""), Uint32(kInhibitSuspend)),
     true,
     "Close",
     HoldKind::RequestObject},
};

// Only "idle", which stops logind's own idle action: "sleep" or "shutdown" would block the
// user's own requests and Moxel's unforced ones.
constexpr KeepAwakeService kLogind = {"logind",
                                      false,
                                      {kLoginService, kLoginPath, kLoginManager, "Inhibit"},
                                      Arguments(String("idle"), String(kApplication), String(kReason), String("block")),
                                      false,
                                      nullptr,
                                      HoldKind::Descriptor};

}  // namespace

std::span<const KeepAwakeService> DesktopKeepAwakeServices() { return kDesktopServices; }

const KeepAwakeService& LogindKeepAwakeService() { return kLogind; }

int AppendInhibitArguments(sd_bus_message* call, const KeepAwakeService& service) {
  const int r = AppendArguments(call, service.arguments);
  if (r < 0 || !service.reasonInOptions) return r;
  return sd_bus_message_append(call, "a{sv}", 1, "reason", "s", kReason);
}

}  // namespace sys::standin
