#include "tests/desktop/desktop_rows.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/gnome_session.h"
#include "tests/desktop/inhibitor_queries.h"

namespace moxel::test {

namespace {

using harness::DesktopProgram;
using harness::DesktopSetup;

const std::string kReason = "A countdown to a shutdown is running";

// UPower as python-dbusmock's template (on AC, no battery): the power managers read the
// power source from it and will not serve without it.
DesktopProgram UPower() {
  return {{"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "upower"}, "org.freedesktop.UPower", true};
}

// A session manager's session of nothing but one idle program: the managers start no window
// manager, panel or file manager of their own, which are not installed here.
constexpr const char* kIdleComponent = "[Desktop Entry]\nType=Application\nName=Idle\nExec=/bin/sleep 1000000\n";

DesktopSetup Gnome() {
  return {.currentDesktop = "GNOME",
          .files = {{"data/gnome-session/sessions/moxel-test.session",
                     "[GNOME Session]\nName=Moxel test\nRequiredComponents=\n"}},
          .programs = {{harness::GnomeSessionCommand("moxel-test"), "org.gnome.SessionManager"}}};
}

DesktopSetup Mate() {
  return {.currentDesktop = "MATE",
          .files = {{"config/glib-2.0/settings/keyfile",
                     "[org/mate/desktop/session]\nrequired-components-list=@as []\ndefault-session=@as []\n"
                     "gnome-compat-startup=@as []\n"}},
          .programs = {UPower(),
                       {{"/usr/bin/mate-session", "--disable-acceleration-check"}, "org.gnome.SessionManager"},
                       {{"/usr/bin/mate-power-manager"}, "org.mate.PowerManager"}}};
}

DesktopSetup Cinnamon() {
  // cinnamon-session refuses a session without a component; its own dialog asks nothing.
  return {.currentDesktop = "X-Cinnamon",
          .files = {{"data/cinnamon-session/sessions/moxel-test.session",
                     "[Cinnamon Session]\nName=Moxel test\nRequiredComponents=moxel-idle;\n"},
                    {"data/applications/moxel-idle.desktop", kIdleComponent}},
          .programs = {{{"/usr/bin/cinnamon-session", "--session=moxel-test"}, "org.gnome.SessionManager"}}};
}

// xfce4-session's own session: one client that registers at once, so the manager is idle
// (and takes a log-off) within a second instead of waiting for the window manager, panel and
// desktop of its built-in one, none of which is installed; no agents that would outlive it.
constexpr const char* kXfceSession = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SaveOnExit" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="gpg-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
    <property name="ssh-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array"><value type="string" value="xfsettingsd"/></property>
      <property name="Client0_Priority" type="int" value="10"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
)";

DesktopSetup Xfce() {
  // xfce4-session starts xfce4-power-manager from the installed autostart entries, which it
  // reads even outside XDG_CONFIG_DIRS; the user's own entry hides it, so that the one started
  // here, watched by the test, is the only one.
  return {.currentDesktop = "XFCE",
          .files = {{"config/autostart/xfce4-power-manager.desktop",
                     "[Desktop Entry]\nType=Application\nName=Power Manager\nHidden=true\n"},
                    {"config/xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml", kXfceSession}},
          .programs = {UPower(),
                       {{"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"}, "org.xfce.Xfconf"},
                       {{"/usr/bin/xfce4-session"}, "org.xfce.SessionManager"},
                       {{"/usr/bin/xfce4-power-manager", "--no-daemon"}, "org.freedesktop.PowerManagement"}}};
}

// xfce4-power-manager 4.18's DPMS refresh, run whenever an inhibitor comes or goes, reads its
// settings through an object it only makes on a display that offers DPMS, and then compares
// and frees a string it never got: seen as SIGSEGV in strcmp or "double free or corruption"
// as one goes, at random. 4.20 (Debian 13) keeps running as holds come and go on such a
// display.
std::string XfcePowerManagerCannotDrop() {
  std::string version;
  harness::RunProgram({"/usr/bin/xfce4-power-manager", "--version"}, &version, harness::Stream::kDiscard);
  if (version.find("Power Manager 4.18") == std::string::npos) return "";
  return "xfce4-power-manager 4.18 crashes as an inhibitor goes on an X server without DPMS (its DPMS "
         "refresh reads a setting through a settings object it never made: SIGSEGV in strcmp or a double "
         "free); no X server installable here offers DPMS (Xvfb 21.1, Xwayland 22.1 and Xtigervnc 1.12 list "
         "no DPMS extension, nor does Xorg on the dummy driver)";
}

DesktopSetup Lxqt() {
  // No window manager is installed: lxqt-session would ask for one in a dialog.
  return {.currentDesktop = "LXQt",
          .files = {{"config/lxqt/session.conf", "[General]\nwindow_manager=/bin/sleep\n"}},
          .programs = {UPower(),
                       {{"/usr/bin/lxqt-session"}, "org.lxqt.session"},
                       {{"/usr/bin/lxqt-powermanagement"}, "org.lxqt.lxqt-powermanagement"}}};
}

constexpr const char* kKWinWayland = "/usr/bin/kwin_wayland";

// Plasma's major version as its KWin states it ("kwin 6.3.6"); KWin and ksmserver come in
// one release. 0: no kwin_wayland to ask.
int PlasmaVersion() {
  if (::access(kKWinWayland, X_OK) != 0) return 0;
  std::string version;
  harness::RunProgram({kKWinWayland, "--version"}, &version, harness::Stream::kDiscard);
  std::istringstream words(version);
  std::string program;
  int major = 0;
  words >> program >> major;
  return program == "kwin" ? major : 0;
}

DesktopSetup Plasma() {
  const int version = PlasmaVersion();
  DesktopSetup setup = {
      .currentDesktop = "KDE",
      .environment = {{"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", version >= 6 ? "6" : "5"}},
      .programs = {UPower(),
                   {{"/usr/lib/x86_64-linux-gnu/libexec/org_kde_powerdevil"}, "org.kde.Solid.PowerManagement"},
                   {{"/usr/bin/ksmserver", "--no-lockscreen"}, "org.kde.ksmserver"},
                   {{"/usr/bin/plasma-shutdown"}, "org.kde.Shutdown"}}};
  // Plasma 6's ksmserver has KWin close the session's windows before it ends, and gives the
  // log-off up ("KWin failed to complete logout") when no KWin is on the bus; Plasma 5's ends
  // without one. KWin on a virtual output of its own, in the session's runtime directory, is
  // asked only then, so it comes last and the others keep their places.
  if (version >= 6) setup.programs.push_back({{kKWinWayland, "--virtual", "--socket", "moxel-kwin"}, "org.kde.KWin"});
  return setup;
}

}  // namespace

std::vector<DesktopRow> DesktopRows() {
  const std::string gnomeHold = std::string(MOXEL_APP_ID) + " 4 " + kReason;
  return {
      // gnome-session 43 takes a logind sleep lock of its own, in block mode, for an inhibitor
      // of suspend.
      {.name = "Gnome",
       .setup = Gnome,
       .listed = GnomeSessionInhibitors,
       .logind = true,
       .held = {gnomeHold, "IsInhibited(4)", "logind: sleep root user session inhibited block"},
       .sessionManager = 0},
      // mate-power-manager follows the session manager's inhibitors; it serves no
      // org.freedesktop.PowerManagement of its own.
      {.name = "Mate",
       .setup = Mate,
       .listed = GnomeSessionInhibitors,
       .logind = true,
       .held = {gnomeHold, "IsInhibited(4)"},
       .sessionManager = 1},
      // cinnamon-session locks both sleep and shutdown with logind for it.
      {.name = "Cinnamon",
       .setup = Cinnamon,
       .listed = GnomeSessionInhibitors,
       .logind = true,
       .held = {gnomeHold, "IsInhibited(4)", "logind: sleep:shutdown root user session inhibited block"},
       .sessionManager = 0},
      {.name = "Xfce",
       .setup = Xfce,
       .listed = PowerManagementInhibit,
       .logind = false,
       .held = {"HasInhibit"},
       .sessionManager = 2,
       // It refuses a log-off until it has started its session.
       .settled = XfceSessionIdle,
       .cannotDrop = XfcePowerManagerCannotDrop},
      // lxqt-powermanagement 1.2 serves no inhibitor interface: logind's idle lock is held.
      {.name = "Lxqt",
       .setup = Lxqt,
       .listed = nullptr,
       .logind = true,
       .held = {"logind: idle Moxel " + kReason + " block"},
       .sessionManager = 1},
      // powerdevil lists an inhibition only once it has been held for five seconds.
      {.name = "Plasma",
       .setup = Plasma,
       .listed = PowerDevilInhibitions,
       .logind = false,
       .held = {"Moxel " + kReason, "HasInhibit"},
       .sessionManager = 2},
  };
}

}  // namespace moxel::test
