// A .deb built elsewhere (on another Debian release, say), on the release this test runs
// on: apt installs it, taking its dependencies from this release's packages; its menu
// entry's command starts it and it shows its main window; apt purges it, and nothing of it
// is left under /usr. It changes the installed packages, so it runs only when told which
// package to try (MOXEL_HOST_DEB): scripts/debian13.sh does, in a throwaway view of its
// Debian 13 chroot, with the package built on the machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/desktop_entry.h"
#include "harness/gtest/power_services.h"
#include "harness/scoped_env.h"
#include "harness/virtual_display.h"
#include "harness/wait_until.h"
#include "moxel_facts.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::RunProgram;
using harness::VirtualDisplay;
namespace fs = std::filesystem;

const std::string kMenuEntry = std::string("/usr/share/applications/") + MOXEL_APP_ID + ".desktop";

// Every path under `folder`, links not followed.
std::set<std::string> PathsUnder(const std::string& folder) {
  std::set<std::string> paths;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error))
    paths.insert(it->path().string());
  return paths;
}

std::string PackageStatus() {
  std::string status;
  RunProgram({MOXEL_DPKG_QUERY, "--show", "--showformat=${Status}", "moxel"}, &status, harness::Stream::kDiscard);
  return status;
}

bool OwnedByAPackage(const std::string& path) {
  return RunProgram({MOXEL_DPKG_QUERY, "--search", path}, nullptr, harness::Stream::kDiscard) == 0;
}

// The program on PATH that a menu entry's Exec line starts, resolved as a launcher does.
std::string ProgramOnPath(const std::string& exec) {
  const std::string name = exec.substr(0, exec.find(' '));
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

TEST(HostPackage, InstallsWithAptStartsFromItsMenuEntryAndIsPurgedWithoutATrace) {
  const char* given = std::getenv("MOXEL_HOST_DEB");
  if (!given || !*given)
    GTEST_SKIP() << "no package to try: MOXEL_HOST_DEB names the .deb (scripts/debian13.sh gives the one built "
                    "on this machine, in a throwaway view of its chroot), as installing it changes the machine";
  const std::string package = fs::absolute(given).string();
  ASSERT_TRUE(fs::exists(package)) << package;
  if (::geteuid() != 0) GTEST_SKIP() << "installing a package needs root";
  if (PackageStatus().find("install ok installed") != std::string::npos)
    GTEST_SKIP() << "a moxel package is already installed here; it is left alone";

  const std::set<std::string> before = PathsUnder("/usr");
  harness::ScopedEnv noQuestions("DEBIAN_FRONTEND", "noninteractive");
  // However the test ends, the package goes again.
  struct Purge {
    ~Purge() { RunProgram({MOXEL_APT_GET, "purge", "-y", "-qq", "moxel"}, nullptr, harness::Stream::kDiscard); }
  } purge;
  std::string log;
  ASSERT_EQ(RunProgram({MOXEL_APT_GET, "install", "-y", "-q", "--no-install-recommends", package}, &log), 0) << log;
  ASSERT_NE(PackageStatus().find("install ok installed"), std::string::npos) << log;

  const std::string program = ProgramOnPath(harness::DesktopValue(kMenuEntry, "Exec"));
  ASSERT_EQ(program, "/usr/bin/moxel") << "the menu entry's command, on PATH";
  PowerServices& services = PowerServices::Get();
  services.ResetLogind();
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  ChildProcess moxel({program}, services.ProgramOptions(display.Name()));
  const auto isMainWindow = [](const VirtualDisplay::Window& w) {
    return w.title == "Moxel" && w.width == facts::kMainClientWidth && w.height == facts::kMainClientHeight;
  };
  const bool shown = harness::WaitUntil(
      [&] {
        const auto windows = display.MappedWindows();
        return std::any_of(windows.begin(), windows.end(), isMainWindow);
      },
      30s);
  EXPECT_TRUE(shown) << "the installed program showed no main window";
  EXPECT_TRUE(display.RequestClose("Moxel"));
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel.Running(); }, 15s));

  log.clear();
  ASSERT_EQ(RunProgram({MOXEL_APT_GET, "purge", "-y", "-q", "moxel"}, &log), 0) << log;
  EXPECT_EQ(PackageStatus().find("installed"), std::string::npos) << PackageStatus();
  // What is new under /usr now belongs to a package that is still installed (a dependency
  // apt brought along); anything else is what the package left behind.
  const std::set<std::string> after = PathsUnder("/usr");
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  std::string left;
  for (const std::string& path : added)
    if (!OwnedByAPackage(path)) left += path + "\n";
  EXPECT_EQ(left, "") << "left under /usr after the purge";
}

}  // namespace
}  // namespace moxel::test
