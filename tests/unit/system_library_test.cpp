// A system DLL (version.dll, for the About box) is loaded from the system folder alone: with
// the loader's system-folder search, or, where the loader refuses that flag, by its full path
// there; never by a bare name that could find a planted file beside the program.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "system/fake/recording_table.h"
#include "system/system_library.h"

namespace {

using sys::testing::RecordingTable;

// One LoadLibraryExW call as the recording table lists it: "LoadLibraryExW(name, null, 0x800)".
struct Load {
  std::string name;
  std::string flags;
};

std::vector<Load> Loads(const std::vector<std::string>& calls) {
  const std::string prefix = "LoadLibraryExW(";
  std::vector<Load> loads;
  for (const std::string& call : calls) {
    if (call.rfind(prefix, 0) != 0) continue;
    const std::string arguments = call.substr(prefix.size(), call.size() - prefix.size() - 1);
    const std::size_t nameEnd = arguments.find(", ");
    loads.push_back({arguments.substr(0, nameEnd), arguments.substr(arguments.rfind(", ") + 2)});
  }
  return loads;
}

const std::string kSearchSystemFolder = "0x800";
const std::string kAlteredSearchPath = "0x8";

struct LoadCase {
  const char* name;
  std::function<void(RecordingTable::Script&)> system;
  bool loaded;
  std::string lastLoad;  // the file the last load asked for
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SystemLibrary : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SystemLibrary, ComesFromTheSystemFolderOnly) {
  RecordingTable os;
  GetParam().system(os.script);
  const sys::HMODULE module = sys::LoadSystemLibrary(u"version.dll");
  EXPECT_EQ(module, GetParam().loaded ? RecordingTable::Library() : nullptr);

  const std::vector<Load> loads = Loads(os.Calls());
  ASSERT_FALSE(loads.empty());
  // The first try is the loader's own search of the system folder.
  EXPECT_EQ(loads.front().name, "version.dll");
  EXPECT_EQ(loads.front().flags, kSearchSystemFolder);
  // A bare name is never loaded without that search; any other load is a full path.
  for (const Load& load : loads) {
    if (load.flags == kSearchSystemFolder) continue;
    EXPECT_NE(load.name.find('\\'), std::string::npos) << load.name << " loaded by a bare name";
    EXPECT_EQ(load.flags, kAlteredSearchPath) << load.name;
  }
  EXPECT_EQ(loads.back().name, GetParam().lastLoad);
}

// A system folder longer than the first buffer's 260 characters.
const std::string kLongFolder = "C:\\" + std::string(300, 'w');

INSTANTIATE_TEST_SUITE_P(Loaders, SystemLibrary,
                         ::testing::Values(LoadCase{"the search flag known", [](auto&) {}, true, "version.dll"},
                                           LoadCase{"the flag refused: the full path",
                                                    [](auto& s) { s.searchFlagsKnown = false; }, true,
                                                    "C:\\Windows\\system32\\version.dll"},
                                           LoadCase{"the flag refused, a long system folder",
                                                    [](auto& s) {
                                                      s.searchFlagsKnown = false;
                                                      s.systemFolder = kLongFolder;
                                                    },
                                                    true, kLongFolder + "\\version.dll"},
                                           LoadCase{"the flag refused, the folder a drive's root",
                                                    [](auto& s) {
                                                      s.searchFlagsKnown = false;
                                                      s.systemFolder = "C:\\";
                                                    },
                                                    true, "C:\\version.dll"},
                                           LoadCase{"not in the system folder: nowhere else is tried",
                                                    [](auto& s) { s.libraryThere = false; }, false, "version.dll"},
                                           LoadCase{"the flag refused and no system folder: no bare name",
                                                    [](auto& s) {
                                                      s.searchFlagsKnown = false;
                                                      s.systemFolder.clear();
                                                    },
                                                    false, "version.dll"}));

}  // namespace
