// A system DLL (version.dll, for the About box) is loaded from the system folder alone: with
// the loader's system-folder search, or, where the loader refuses that flag, by its full path
// there; never by a bare name that could find a planted file beside the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "system/fake/recording_table.h"
#include "system/system_library.h"

namespace {

using sys::testing::RecordingTable;

struct LoadCase {
  const char* name;
  std::function<void(RecordingTable::Script&)> system;
  bool loaded;
  std::vector<std::string> calls;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SystemLibrary : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SystemLibrary, ComesFromTheSystemFolderOnly) {
  RecordingTable os;
  GetParam().system(os.script);
  const sys::HMODULE module = sys::LoadSystemLibrary(u"version.dll");
  EXPECT_EQ(module, GetParam().loaded ? RecordingTable::Library() : nullptr);
  EXPECT_EQ(os.Calls(), GetParam().calls);
}

const std::string kFlagged = "LoadLibraryExW(version.dll, null, 0x800)";
// A system folder longer than the first buffer's 260 characters.
const std::string kLongFolder = "C:\\" + std::string(300, 'w');

INSTANTIATE_TEST_SUITE_P(Loaders, SystemLibrary,
                         ::testing::Values(LoadCase{"the search flag known", [](auto&) {}, true, {kFlagged}},
                                           LoadCase{"the flag refused: the full path",
                                                    [](auto& s) { s.searchFlagsKnown = false; },
                                                    true,
                                                    {kFlagged, "GetLastError()", "GetSystemDirectoryW(261)",
                                                     "LoadLibraryExW(C:\\Windows\\system32\\version.dll, null, 0x8)"}},
                                           LoadCase{"the flag refused, a long system folder",
                                                    [](auto& s) {
                                                      s.searchFlagsKnown = false;
                                                      s.systemFolder = kLongFolder;
                                                    },
                                                    true,
                                                    {kFlagged, "GetLastError()", "GetSystemDirectoryW(261)",
                                                     "GetSystemDirectoryW(304)",
                                                     "LoadLibraryExW(" + kLongFolder + "\\version.dll, null, 0x8)"}},
                                           LoadCase{"the flag refused, the folder a drive's root",
                                                    [](auto& s) {
                                                      s.searchFlagsKnown = false;
                                                      s.systemFolder = "C:\\";
                                                    },
                                                    true,
                                                    {kFlagged, "GetLastError()", "GetSystemDirectoryW(261)",
                                                     "LoadLibraryExW(C:\\version.dll, null, 0x8)"}},
                                           LoadCase{"not in the system folder: nowhere else is tried",
                                                    [](auto& s) { s.libraryThere = false; },
                                                    false,
                                                    {kFlagged, "GetLastError()"}},
                                           LoadCase{"the flag refused and no system folder: no bare name",
                                                    [](auto& s) {
                                                      s.searchFlagsKnown = false;
                                                      s.systemFolder.clear();
                                                    },
                                                    false,
                                                    {kFlagged, "GetLastError()", "GetSystemDirectoryW(261)"}}));

}  // namespace
