// The rows come from each desktop's published D-Bus interfaces.
#include "system/linux/desktop_services.h"

#include <span>

namespace sys::standin {

namespace {

// gnome-session's Logout modes: 1 shows no confirmation, 2 also ignores the programs'
// inhibitors. MATE (since 1.12) and Cinnamon serve the same name and interface.
constexpr BusMethod kGnomeLogout = {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
                                    "Logout"};
// MATE before 1.12, under its own name; the same method and modes.
constexpr BusMethod kMateLogout = {"org.mate.SessionManager", "/org/mate/SessionManager", "org.mate.SessionManager",
                                   "Logout"};
// Plasma 6: programs may still save and cancel; there is no forced variant.
constexpr BusMethod kPlasma6Logout = {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout"};
// Plasma 5: logout(confirm, type, mode); confirm 0 shows no dialog, type 0 only logs out.
// Its "force now" mode concerns other users' sessions, not programs that object.
constexpr BusMethod kPlasma5Logout = {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout"};
// Xfce: Logout(show dialog, allow saving the session).
constexpr BusMethod kXfceLogout = {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
                                   "Logout"};
// LXQt: no dialog and no objections: the session's processes are ended.
constexpr BusMethod kLxqtLogout = {"org.lxqt.session", "/LXQtSession", "org.lxqt.session", "logout"};

constexpr LogOffService kLogOffServices[] = {
    {"GNOME, MATE, Cinnamon", {kGnomeLogout, Arguments(Uint32(1))}, {kGnomeLogout, Arguments(Uint32(2))}},
    {"MATE before 1.12", {kMateLogout, Arguments(Uint32(1))}, {kMateLogout, Arguments(Uint32(2))}},
    {"KDE Plasma 6", {kPlasma6Logout, Arguments()}, {kPlasma6Logout, Arguments()}},
    {"KDE Plasma 5",
     {kPlasma5Logout, Arguments(Int32(0), Int32(0), Int32(0))},
     {kPlasma5Logout, Arguments(Int32(0), Int32(0), Int32(0))}},
    {"Xfce",
     {kXfceLogout, Arguments(Boolean(false), Boolean(true))},
     {kXfceLogout, Arguments(Boolean(false), Boolean(true))}},
    {"LXQt", {kLxqtLogout, Arguments()}, {kLxqtLogout, Arguments()}},
};

// Mutter (GNOME on Wayland or X11): the display configuration's power-save mode, 3 = off.
constexpr const char* kMutterDisplayConfig = "org.gnome.Mutter.DisplayConfig";
// KDE Plasma: the power management's own "Turn Off Screen" action, as its global shortcut
// runs it (it also locks the screen first when the user asked for that).
constexpr DisplayOffService kDisplayOffServices[] = {
    {"GNOME (Mutter)",
     {{kMutterDisplayConfig, "/org/gnome/Mutter/DisplayConfig", "org.freedesktop.DBus.Properties", "Set"},
      Arguments(String(kMutterDisplayConfig), String("PowerSaveMode"), VariantInt32(3))}},
    {"KDE Plasma",
     {{"org.kde.kglobalaccel", "/component/org_kde_powerdevil", "org.kde.kglobalaccel.Component", "invokeShortcut"},
      Arguments(String("Turn Off Screen"))}},
};

}  // namespace

std::span<const LogOffService> LogOffServices() { return kLogOffServices; }

std::span<const DisplayOffService> DisplayOffServices() { return kDisplayOffServices; }

}  // namespace sys::standin
