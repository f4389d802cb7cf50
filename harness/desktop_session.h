// A desktop's own session and power managers, the real programs Debian ships, run on buses the
// caller gives (private ones: harness/power_buses.h), under a private Xvfb, with a private
// home and private XDG folders, so that what they read and write is ours and nothing of the
// machine's own settings, autostart entries or running desktop reaches them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "harness/child_process.h"
#include "harness/temp_dir.h"
#include "harness/virtual_display.h"

namespace moxel::harness {

// One program of the desktop, started in the order given.
struct DesktopProgram {
  std::vector<std::string> argv;
  // The bus name it owns once it serves; waited for before the next one starts. Empty:
  // nothing to wait for.
  std::string busName = {};
  // The name is on the system bus (a stand-in of a system service), not the session bus.
  bool systemBus = false;
};

struct DesktopSetup {
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP
  // Files written before anything starts, their paths relative to the private root: "home/",
  // "config/" (XDG_CONFIG_HOME, home/.config), "data/" (the first of XDG_DATA_DIRS), "xdg/"
  // (XDG_CONFIG_DIRS). GSettings keep their values in config/glib-2.0/settings/keyfile.
  std::vector<std::pair<std::string, std::string>> files = {};
  Environment environment = {};
  std::vector<DesktopProgram> programs = {};
};

class DesktopSession {
 public:
  // Starts Xvfb and then every program, each waited for on the session bus.
  DesktopSession(const DesktopSetup& setup, const std::string& sessionAddress, const std::string& systemAddress);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  bool Ready() const { return failure_.empty(); }
  // Why not, with the end of the programs' log.
  const std::string& Failure() const { return failure_; }

  // The desktop's environment: its buses, display, home and folders, for a program started in
  // the session (Moxel itself).
  const Environment& Variables() const { return environment_; }
  const std::string& Display() const { return display_.Name(); }
  // The i-th program of the setup.
  ChildProcess& Program(std::size_t i) { return *programs_.at(i); }
  std::size_t Programs() const { return programs_.size(); }
  // The last lines the programs wrote.
  std::string LogEnd() const;

 private:
  void Fail(const std::string& why);

  TempDir root_{"moxel-desktop"};
  VirtualDisplay display_;
  Environment environment_;
  std::vector<std::unique_ptr<ChildProcess>> programs_;
  std::string failure_;
};

}  // namespace moxel::harness
