#include "harness/gnome_session.h"

#include <vector>

#include "harness/child_process.h"
#include "harness/temp_dir.h"

namespace moxel::harness {

namespace {

// Whether the installed gnome-session lists --builtin. Even for --help it first tells the
// session bus's activation environment which desktop it is, so it is asked with both bus
// addresses leading to a socket that does not exist: the question reaches no bus at all.
bool OffersBuiltin() {
  const TempDir scratch("moxel-gnome-session");
  const std::string nowhere = "unix:path=" + scratch.Path() + "/no-bus";
  ChildProcess help({kGnomeSessionProgram, "--help"},
                    {.environment = {{"DBUS_SESSION_BUS_ADDRESS", nowhere}, {"DBUS_SYSTEM_BUS_ADDRESS", nowhere}},
                     .output = Stream::kPipe,
                     .errors = Stream::kDiscard});
  const std::string listing = help.ReadToEnd();
  help.Wait();
  return listing.find("--builtin") != std::string::npos;
}

}  // namespace

std::vector<std::string> GnomeSessionCommand(const std::string& sessionName) {
  static const bool builtin = OffersBuiltin();
  std::vector<std::string> argv{kGnomeSessionProgram};
  if (builtin) argv.emplace_back("--builtin");
  argv.push_back("--session=" + sessionName);
  argv.emplace_back("--disable-acceleration-check");
  return argv;
}

}  // namespace moxel::harness
