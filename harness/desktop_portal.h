// The desktop portal as a GNOME session runs it: xdg-desktop-portal with its GTK backend
// (xdg-desktop-portal-gtk) and the permission store, on a private session bus, the backend on
// an X display of the caller's. The backend passes an inhibitor on to org.gnome.SessionManager
// only when that and org.gnome.ScreenSaver are on the bus as it starts (it looks once, and
// otherwise offers only the idle inhibitor): the session manager is the caller's to start
// first, the screensaver is python-dbusmock's, started here.
#pragma once

#include <memory>
#include <string>

#include "harness/bus_client.h"
#include "harness/child_process.h"

namespace moxel::harness {

class DesktopPortal {
 public:
  // `home` is the services' HOME, a scratch directory: nothing of the user's own settings.
  DesktopPortal(const std::string& sessionAddress, const std::string& display, const std::string& home);
  ~DesktopPortal();
  DesktopPortal(const DesktopPortal&) = delete;
  DesktopPortal& operator=(const DesktopPortal&) = delete;

  // Empty once the portal owns its name; otherwise what did not come up.
  const std::string& Problem() const { return problem_; }

 private:
  // Starts `program` and waits for it to own `name`.
  std::unique_ptr<ChildProcess> Start(const std::string& program, const std::string& name);

  BusClient bus_;
  Environment environment_;
  std::unique_ptr<ChildProcess> screensaver_;
  std::unique_ptr<ChildProcess> permissionStore_;
  std::unique_ptr<ChildProcess> backend_;
  std::unique_ptr<ChildProcess> portal_;
  std::string problem_;
};

}  // namespace moxel::harness
