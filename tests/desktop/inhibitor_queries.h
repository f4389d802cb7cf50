// What the desktops' own services say is holding them back, asked through their own query
// methods on the session bus, one line per inhibitor, so a test compares what a user's desktop
// would see. A call that fails gives a line saying so, which matches no inhibitor.
#pragma once

#include <string>
#include <vector>

namespace moxel::test {

// gnome-session (GNOME, MATE, Cinnamon): every inhibitor of GetInhibitors as
// "<app id> <flags> <reason>", then "IsInhibited(4)" when suspend is inhibited.
std::vector<std::string> GnomeSessionInhibitors(const std::string& sessionAddress);

// org.freedesktop.PowerManagement.Inhibit (Xfce, KDE Plasma): "HasInhibit" when it says so.
std::vector<std::string> PowerManagementInhibit(const std::string& sessionAddress);

// powerdevil's policy agent: ListInhibitions as "<who> <why>", then PowerManagementInhibit's.
std::vector<std::string> PowerDevilInhibitions(const std::string& sessionAddress);

// xfce4-session has started its session and is idle (GetState 1), when it takes a log-off.
bool XfceSessionIdle(const std::string& sessionAddress);

// The names the bus would start on demand (ListActivatableNames).
std::vector<std::string> ActivatableNames(const std::string& address);

}  // namespace moxel::test
