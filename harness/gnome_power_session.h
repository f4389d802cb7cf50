// GNOME's own power plugin as the judge of idleness: gnome-session, running its components
// itself (harness/gnome_session.h), with a session of ours that holds nothing but gsd-power,
// on a headless mutter whose idle monitor it watches, with its settings in a private dconf
// database under a HOME of its own and UPower's stand-in (python-dbusmock) saying the machine
// runs on AC. Its automatic suspend reaches logind's stand-in on the private system bus, where
// a test sees it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/headless_mutter.h"
#include "harness/temp_dir.h"

namespace moxel::harness {

class GnomePowerSession {
 public:
  // Everything on the two private buses `mutter` was started on; gsd-power suspends after
  // `suspendAfter` without input while on AC. Nothing is started unless mutter is ready.
  GnomePowerSession(const HeadlessMutter& mutter, const std::string& sessionBusAddress,
                    const std::string& systemBusAddress, std::chrono::seconds suspendAfter);
  ~GnomePowerSession();
  GnomePowerSession(const GnomePowerSession&) = delete;
  GnomePowerSession& operator=(const GnomePowerSession&) = delete;

  // gnome-session (package gnome-session-bin), gsd-power (gnome-settings-daemon), dconf's
  // service and gsettings are installed.
  static bool Installed();

  // True once gsd-power is on the session bus, started by gnome-session.
  bool Ready() const { return failure_.empty(); }
  // Why it is not, or why the last pointer move failed, with the end of the log that tells.
  const std::string& Failure() const { return failure_; }

  // A relative pointer move through mutter's RemoteDesktop, as a hand on the mouse, repeated
  // until mutter's idle monitor reports one as input: when the last input came, as the monitor
  // puts it; none when no move was counted (Failure() says why).
  std::optional<Clock::time_point> MovePointer();

  // gnome-session's inhibitors as GetInhibitors lists them, one line each:
  // "app-id flags reason"; one line saying why when it could not be asked.
  std::vector<std::string> Inhibitors();

 private:
  void Fail(const std::string& why, const std::string& logName = "gnome-session.log");
  void Start(const HeadlessMutter& mutter, std::chrono::seconds suspendAfter);
  bool WriteSettings(std::chrono::seconds suspendAfter);
  bool WriteSession();

  TempDir directory_{"moxel-gnome-power"};
  std::string sessionBusAddress_;
  std::string systemBusAddress_;
  Environment environment_;
  std::unique_ptr<ChildProcess> upower_;
  std::unique_ptr<ChildProcess> dconf_;
  std::unique_ptr<ChildProcess> sessionManager_;
  // gsd-power is gnome-session's child, not ours: it is ended by its id should it outlive
  // the session manager.
  pid_t powerPlugin_ = -1;
  std::string failure_;
};

}  // namespace moxel::harness
