// The .deb that CPack builds from the install rules: its control fields and contents, what
// Debian's and the desktop's own checkers say of it (lintian, man, appstreamcli,
// desktop-file-validate), the program unpacked from it started under Xvfb, and, on CI only
// (CI=true), a real install and removal with dpkg. The package is built once for the whole
// program, into a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "forms/Unit1.h"
#include "harness/child_process.h"
#include "harness/desktop_entry.h"
#include "harness/gtest/power_services.h"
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

const std::vector<int> kIconSizes = {16, 24, 32, 48, 64, 128, 256};
const std::string kScalableIcon = "usr/share/icons/hicolor/scalable/apps/moxel.svg";
const std::string kMenuEntry = std::string("usr/share/applications/") + MOXEL_APP_ID + ".desktop";
const std::string kMetainfo = std::string("usr/share/metainfo/") + MOXEL_APP_ID + ".metainfo.xml";
const std::string kManPage = "usr/share/man/man1/moxel.1.gz";

std::string IconPath(int size) {
  const std::string n = std::to_string(size);
  return "usr/share/icons/hicolor/" + n + "x" + n + "/apps/moxel.png";
}

// Every file the package installs, without the leading slash.
std::vector<std::string> PackagedFiles() {
  std::vector<std::string> files = {"usr/bin/moxel",
                                    "usr/lib/moxel/moxel-display-off.so",
                                    kMenuEntry,
                                    kMetainfo,
                                    kScalableIcon,
                                    kManPage,
                                    "usr/share/doc/moxel/copyright",
                                    "usr/share/doc/moxel/changelog.gz",
                                    "usr/share/lintian/overrides/moxel"};
  for (int size : kIconSizes) files.push_back(IconPath(size));
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The lines of a checker's report that are findings, with their kind: "E:" errors, "W:"
// warnings, "I:" information (lintian's and appstreamcli's notation).
std::string Findings(const std::string& report) {
  std::string findings;
  for (const std::string& line : Lines(report))
    for (const char* kind : {"E: ", "W: ", "I: "})
      if (line.rfind(kind, 0) == 0) findings += line + "\n";
  return findings;
}

std::string RequiredTool(const char* path, const char* package) {
  if (std::string(path).empty()) ADD_FAILURE() << "missing checker (apt-get install " << package << ")";
  return path;
}

using harness::DesktopValue;

// Width and height from a PNG's header chunk; {0, 0} when the file is no PNG.
std::pair<int, int> PngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in || !std::equal(signature, signature + 8, header) || std::string(header + 12, header + 16) != "IHDR")
    return {0, 0};
  const auto big = [&](int at) {
    return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]);
  };
  return {big(16), big(20)};
}

class DebPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new TempDir;
    const std::string out = Scratch() + "/out";
    if (RunProgram({MOXEL_CPACK, "--config", MOXEL_CPACK_CONFIG, "-G", "DEB", "-B", out}, &log_) != 0) return;
    for (const auto& entry : fs::directory_iterator(out)) {
      if (entry.path().extension() == ".deb") package_ = entry.path().string();
      if (entry.path().extension() == ".ddeb") debugPackage_ = entry.path().string();
    }
    if (package_.empty() || RunProgram({MOXEL_DPKG_DEB, "-x", package_, Root()}, &log_) != 0) package_.clear();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(package_.empty()) << "cpack or dpkg-deb failed:\n" << log_; }

  static std::string Scratch() { return scratch_->Path(); }
  static std::string Root() { return Scratch() + "/root"; }
  static std::string Field(const std::string& name) {
    std::string value;
    RunProgram({MOXEL_DPKG_DEB, "--field", package_, name}, &value);
    return Trimmed(value);
  }

  static TempDir* scratch_;
  static std::string package_;
  static std::string debugPackage_;
  static std::string log_;
};

TempDir* DebPackage::scratch_ = nullptr;
std::string DebPackage::package_;
std::string DebPackage::debugPackage_;
std::string DebPackage::log_;

TEST_F(DebPackage, ControlFieldsNameItAndTheLibrariesTheProgramLinks) {
  EXPECT_EQ(Field("Package"), "moxel");
  EXPECT_EQ(Field("Version"), facts::kPackageVersion);
  std::string architecture;
  RunProgram({MOXEL_DPKG, "--print-architecture"}, &architecture);
  EXPECT_EQ(Field("Architecture"), Trimmed(architecture));
  // Worked out by dpkg-shlibdeps (a package without them would install where it cannot run),
  // and Qt's Wayland plugin, which is loaded, not linked.
  const std::string depends = Field("Depends");
  for (const char* library : {"libc6", "libqt6widgets6", "libqt6gui6", "libsystemd0", "libxcb1", "libxcb-dpms0",
                              "libwayland-client0", "qt6-wayland"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from Depends: " << depends;
}

TEST_F(DebPackage, HoldsTheProgramItsModuleDesktopFilesIconsManPageAndDocumentsAndNothingElse) {
  std::string listing;
  ASSERT_EQ(RunProgram({MOXEL_DPKG_DEB, "--contents", package_}, &listing), 0) << listing;
  std::set<std::string> files;
  std::string programMode;
  for (const std::string& line : Lines(listing)) {
    // drwxr-xr-x root/root 0 2024-01-01 00:00 ./usr/bin/
    const std::string mode = line.substr(0, line.find(' '));
    const std::string path = line.substr(line.rfind(' ') + 1);
    if (mode[0] == 'd') continue;
    files.insert(path);
    if (path == "./usr/bin/moxel") programMode = mode;
  }
  // The display-off module where the program looks for it: <bin>/../lib/moxel.
  std::set<std::string> expected;
  for (const std::string& file : PackagedFiles()) expected.insert("./" + file);
  EXPECT_EQ(files, expected);
  EXPECT_EQ(programMode, "-rwxr-xr-x");
}

TEST_F(DebPackage, EachIconHasTheSizeItsFolderNames) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(IconPath(size));
    EXPECT_EQ(PngSize(Root() + "/" + IconPath(size)), std::make_pair(size, size));
  }
}

// Debian's own checker, with its informational tags too: the package as Debian wants it
// (copyright in DEP-5, compressed changelog and man page, maintainer address, description
// width, no ldconfig calls for the private module, hardened and trimmed program files).
TEST_F(DebPackage, LintianFindsNothing) {
  std::string report;
  const int status = RunProgram(
      {RequiredTool(MOXEL_LINTIAN, "lintian"), "--display-info", "--tag-display-limit", "0", package_}, &report);
  EXPECT_EQ(Findings(report), "") << report;
  EXPECT_EQ(status, 0) << report;
}

// The -dbgsym package as Debian's checker wants it: md5sums of its own files by their paths
// in the package, its documents by a link to the package it serves (on which it depends in
// the same version), debug files that are data, not programs.
TEST_F(DebPackage, DebugPackageLintianFindsNothingAndItsDebugFilesAreData) {
  ASSERT_FALSE(debugPackage_.empty()) << "cpack made no -dbgsym package:\n" << log_;
  std::string report;
  // Whether the documents' link stays within the same source package, lintian can only tell
  // from a .changes file, which CPack does not write; the link and the dependency that make
  // it so are checked below.
  const int status = RunProgram(
      {RequiredTool(MOXEL_LINTIAN, "lintian"), "--display-info", "--pedantic", "--tag-display-limit", "0",
       "--suppress-tags", "cannot-check-whether-usr-share-doc-symlink-points-to-foreign-package", debugPackage_},
      &report);
  EXPECT_EQ(Findings(report), "") << report;
  EXPECT_EQ(status, 0) << report;

  std::string depends;
  RunProgram({MOXEL_DPKG_DEB, "--field", debugPackage_, "Depends"}, &depends);
  EXPECT_EQ(Trimmed(depends), std::string("moxel (= ") + facts::kPackageVersion + ")");
  std::string listing;
  ASSERT_EQ(RunProgram({MOXEL_DPKG_DEB, "--contents", debugPackage_}, &listing), 0) << listing;
  int debugFiles = 0;
  bool docLink = false;
  for (const std::string& line : Lines(listing)) {
    const std::string mode = line.substr(0, line.find(' '));
    if (line.find(".debug") != std::string::npos && mode[0] == '-') {
      ++debugFiles;
      EXPECT_EQ(mode, "-rw-r--r--") << line;
    }
    if (line.find("./usr/share/doc/moxel-dbgsym -> moxel") != std::string::npos) docLink = mode[0] == 'l';
  }
  // The program's and the display-off module's.
  EXPECT_EQ(debugFiles, 2) << listing;
  EXPECT_TRUE(docLink) << listing;
}

// Packed again from the same build, both packages are the same bytes: every time stamp in them
// is the newest release's date, as the packaged changelog gives it.
TEST_F(DebPackage, PackingAgainGivesTheSameBytesStampedWithTheChangelogsDate) {
  const std::string again = Scratch() + "/again";
  std::string log;
  ASSERT_EQ(RunProgram({MOXEL_CPACK, "--config", MOXEL_CPACK_CONFIG, "-G", "DEB", "-B", again}, &log), 0) << log;
  const auto sha256 = [](const std::string& file) {
    std::string sum;
    RunProgram({MOXEL_SHA256SUM, file}, &sum);
    return sum.substr(0, sum.find(' '));
  };
  for (const std::string& first : {package_, debugPackage_}) {
    SCOPED_TRACE(first);
    const std::string second = again + "/" + fs::path(first).filename().string();
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(sha256(second), sha256(first));
    EXPECT_FALSE(sha256(first).empty());
  }

  std::string changelog;
  ASSERT_EQ(RunProgram({"/bin/gzip", "-dc", Root() + "/usr/share/doc/moxel/changelog.gz"}, &changelog), 0);
  const std::string plain = Scratch() + "/changelog";
  std::ofstream(plain) << changelog;
  std::string timestamp;
  ASSERT_EQ(RunProgram({MOXEL_DPKG_PARSECHANGELOG, "-l", plain, "-STimestamp"}, &timestamp), 0) << timestamp;
  // A builder's own SOURCE_DATE_EPOCH wins over the changelog's date.
  const char* given = std::getenv("SOURCE_DATE_EPOCH");
  const long long epoch = std::stoll(given && *given ? std::string(given) : Trimmed(timestamp));
  // Every member of both packages' data, as dpkg-deb lists it in seconds since 1970.
  for (const std::string& package : {package_, debugPackage_}) {
    std::string members;
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" --fsys-tarfile \"$1\" | tar -tv --full-time --utc", MOXEL_DPKG_DEB,
                          package},
                         &members),
              0)
        << members;
    std::string date;
    RunProgram({"/bin/date", "--utc", "--date=@" + std::to_string(epoch), "+%Y-%m-%d %H:%M:%S"}, &date);
    for (const std::string& line : Lines(members)) EXPECT_NE(line.find(Trimmed(date)), std::string::npos) << line;
  }
}

TEST_F(DebPackage, ManPageFormatsWithoutWarnings) {
  const std::string page = Root() + "/" + kManPage;
  // man writes the page to standard output and the formatter's warnings to standard error.
  std::string warnings;
  const int status = RunProgram(
      {"/bin/sh", "-c", "\"$0\" --warnings -l \"$1\" 2>&1 >/dev/null", RequiredTool(MOXEL_MAN, "man-db"), page},
      &warnings);
  EXPECT_EQ(status, 0) << warnings;
  EXPECT_EQ(warnings, "");
  std::string text;
  RunProgram({"/bin/sh", "-c", "MANWIDTH=80 \"$0\" -l \"$1\"", MOXEL_MAN, page}, &text);
  for (const char* part : {"SYNOPSIS", "--monitoroff", "--noforce", "EXIT STATUS", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY",
                           "/usr/lib/moxel/moxel-display-off.so", "1:30:00"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " missing from the man page";
}

TEST_F(DebPackage, MetainfoIsValidAndNamesTheMenuEntryTheProgramAndThisVersion) {
  const std::string metainfo = Root() + "/" + kMetainfo;
  std::string report;
  const int status =
      RunProgram({RequiredTool(MOXEL_APPSTREAMCLI, "appstream"), "validate", "--no-net", metainfo}, &report);
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(Findings(report), "") << report;
  std::ifstream in(metainfo);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& part :
       {std::string("<id>") + MOXEL_APP_ID + "</id>",
        std::string("<launchable type=\"desktop-id\">") + MOXEL_APP_ID + ".desktop</launchable>",
        std::string("<binary>moxel</binary>"), std::string("<project_license>MIT</project_license>"),
        std::string("<release version=\"") + facts::kPackageVersion + "\""})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

// A release is written down where Debian's tools read it: a new version without its entry in
// the changelog (and in the metainfo, above) fails here before it ships.
TEST_F(DebPackage, ChangelogsFirstEntryIsThisVersion) {
  std::string changelog;
  ASSERT_EQ(RunProgram({"/bin/gzip", "-dc", Root() + "/usr/share/doc/moxel/changelog.gz"}, &changelog), 0) << changelog;
  const std::string first = changelog.substr(0, changelog.find('\n'));
  EXPECT_EQ(first.substr(0, first.find(')') + 1), std::string("moxel (") + facts::kPackageVersion + ")");
}

// CHANGELOG.md, read here as a user reads it: each release's heading and items.
struct Release {
  std::string version;
  std::string date;
  std::vector<std::string> items;
};

std::vector<Release> ReleasesInChangelog() {
  std::ifstream in(MOXEL_CHANGELOG_MD);
  std::vector<Release> releases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      const std::size_t open = line.find(" (");
      releases.push_back({line.substr(3, open - 3), line.substr(open + 2, 10), {}});
    } else if (!releases.empty() && line.rfind("- ", 0) == 0) {
      releases.back().items.push_back(line.substr(2));
    } else if (!releases.empty() && line.rfind("  ", 0) == 0 && !releases.back().items.empty()) {
      releases.back().items.back() += " " + line.substr(line.find_first_not_of(' '));
    }
  }
  return releases;
}

// Words separated by single spaces, as a reflowed text compares with its source.
std::string Words(const std::string& text) {
  std::istringstream stream(text);
  std::string word, words;
  while (stream >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

// The one history users read, CHANGELOG.md, is what Debian's changelog and the software
// centres' release notes say: every release in both, with the same date and every item.
TEST_F(DebPackage, DebianChangelogAndReleaseNotesTellWhatChangelogMdTells) {
  const std::vector<Release> releases = ReleasesInChangelog();
  ASSERT_FALSE(releases.empty());
  EXPECT_EQ(releases.front().version, facts::kPackageVersion) << "CHANGELOG.md's newest release";

  std::string changelog;
  ASSERT_EQ(RunProgram({"/bin/gzip", "-dc", Root() + "/usr/share/doc/moxel/changelog.gz"}, &changelog), 0);
  const std::string plain = Scratch() + "/changelog-all";
  std::ofstream(plain) << changelog;
  std::ifstream metainfoFile(Root() + "/" + kMetainfo);
  const std::string metainfo((std::istreambuf_iterator<char>(metainfoFile)), std::istreambuf_iterator<char>());
  for (const Release& release : releases) {
    SCOPED_TRACE(release.version);
    // dpkg-parsechangelog reads the entry as Debian's tools do.
    const auto field = [&](const char* name) {
      std::string value;
      RunProgram({MOXEL_DPKG_PARSECHANGELOG, "-l", plain, "--from", release.version, "--to", release.version,
                  std::string("-S") + name},
                 &value);
      return Trimmed(value);
    };
    EXPECT_EQ(field("Version"), release.version);
    std::string day;
    RunProgram({"/bin/date", "--utc", "--date=" + field("Date"), "+%Y-%m-%d"}, &day);
    EXPECT_EQ(Trimmed(day), release.date);
    const std::string changes = Words(field("Changes"));
    const std::string::size_type releaseAt =
        metainfo.find("<release version=\"" + release.version + "\" date=\"" + release.date + "\">");
    ASSERT_NE(releaseAt, std::string::npos) << metainfo;
    const std::string notes = metainfo.substr(releaseAt, metainfo.find("</release>", releaseAt) - releaseAt);
    for (std::string item : release.items) {
      EXPECT_NE(changes.find("* " + Words(item)), std::string::npos) << item << "\nin\n" << changes;
      // The release notes have no mark for commands: the backticks go.
      item.erase(std::remove(item.begin(), item.end(), '`'), item.end());
      EXPECT_NE(notes.find("<li>" + Words(item) + "</li>"), std::string::npos) << item << "\nin\n" << notes;
    }
  }
}

TEST_F(DebPackage, MenuEntryIsValidAndStartsThePackagedProgramWithItsIcon) {
  const std::string entry = Root() + "/" + kMenuEntry;
  std::string complaints;
  ASSERT_FALSE(std::string(MOXEL_DESKTOP_FILE_VALIDATE).empty())
      << "desktop-file-validate is missing (apt-get install desktop-file-utils)";
  EXPECT_EQ(RunProgram({MOXEL_DESKTOP_FILE_VALIDATE, entry}, &complaints), 0) << complaints;
  EXPECT_EQ(complaints, "");
  EXPECT_EQ(DesktopValue(entry, "Name"), "Moxel");
  EXPECT_EQ(DesktopValue(entry, "Categories"), "Utility;");
  EXPECT_EQ(DesktopValue(entry, "Keywords"),
            "shutdown;power off;reboot;restart;suspend;hibernate;log out;sleep;timer;screen off;");
  // What the menu runs and shows must be in the package, under the names the entry uses.
  const std::string exec = DesktopValue(entry, "Exec");
  EXPECT_EQ(exec, "moxel");
  EXPECT_TRUE(fs::exists(Root() + "/usr/bin/" + exec.substr(0, exec.find(' '))));
  const std::string icon = DesktopValue(entry, "Icon");
  EXPECT_EQ(icon, "moxel");
  for (int size : kIconSizes) {
    const std::string n = std::to_string(size);
    EXPECT_TRUE(fs::exists(Root() + "/usr/share/icons/hicolor/" + n + "x" + n + "/apps/" + icon + ".png")) << size;
  }
  EXPECT_TRUE(fs::exists(Root() + "/usr/share/icons/hicolor/scalable/apps/" + icon + ".svg"));
}

TEST_F(DebPackage, ProgramAndModuleAreStrippedAndHardenedAndTheProgramStillReadsItsVersion) {
  const std::string program = Root() + "/usr/bin/moxel";
  for (const std::string& file : {program, Root() + "/usr/lib/moxel/moxel-display-off.so"}) {
    SCOPED_TRACE(file);
    std::string sections;
    ASSERT_EQ(RunProgram({MOXEL_READELF, "--section-headers", "--wide", file}, &sections), 0) << sections;
    EXPECT_EQ(sections.find(".debug_info"), std::string::npos) << "debug information left in";
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << "symbol table left in";
    EXPECT_EQ(sections.find(".comment"), std::string::npos) << "the tools' notes left in";
    // Where the split-off debug information is found again.
    EXPECT_NE(sections.find(".gnu_debuglink"), std::string::npos);
    std::string dynamic;
    RunProgram({MOXEL_READELF, "--dynamic", "--wide", file}, &dynamic);
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << "linked without -z now";
    std::string segments;
    RunProgram({MOXEL_READELF, "--program-headers", "--wide", file}, &segments);
    EXPECT_NE(segments.find("GNU_RELRO"), std::string::npos) << "linked without relro";
  }
  // Position-independent, with the stack protector.
  std::string header;
  RunProgram({MOXEL_READELF, "--file-header", program}, &header);
  EXPECT_NE(header.find("DYN (Position-Independent Executable"), std::string::npos) << header;
  std::string symbols;
  RunProgram({MOXEL_READELF, "--dyn-syms", "--wide", program}, &symbols);
  EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);
  // Stripping and the install step's rewriting of the program file keep the version block.
  const std::string built = GetVersionText(MOXEL_BUILT_PROGRAM, true, true, true, true);
  ASSERT_NE(built, "N/A");
  EXPECT_EQ(GetVersionText(program, true, true, true, true), built);
}

TEST_F(DebPackage, UnpackedProgramShowsItsWindowAndEndsWhenItIsClosed) {
  PowerServices& services = PowerServices::Get();
  services.ResetLogind();
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  // No arguments: no countdown.
  ChildProcess moxel({Root() + "/usr/bin/moxel"}, services.ProgramOptions(display.Name()));
  const auto isMainWindow = [](const VirtualDisplay::Window& w) {
    return w.title == "Moxel" && w.width == facts::kMainClientWidth && w.height == facts::kMainClientHeight;
  };
  const bool shown = harness::WaitUntil(
      [&] {
        const auto windows = display.MappedWindows();
        return std::any_of(windows.begin(), windows.end(), isMainWindow);
      },
      harness::kGiveUpAfter);
  ASSERT_TRUE(shown) << "the unpacked program showed no main window";
  ASSERT_TRUE(display.RequestClose("Moxel"));
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel.Running(); }, harness::kGiveUpAfter));
  EXPECT_TRUE(services.System().Calls(kLogin, kLoginPath).empty());
}

// Installs into the machine's own package database, so only where that is what is wanted.
TEST_F(DebPackage, InstallsWithDpkgAndRemovesCleanly) {
  const char* ci = std::getenv("CI");
  if (!ci || std::string(ci) != "true") GTEST_SKIP() << "runs only on CI (CI=true): it changes installed packages";
  std::string status;
  RunProgram({MOXEL_DPKG_QUERY, "--show", "--showformat=${Status}", "moxel"}, &status);
  if (status.find("install ok installed") != std::string::npos)
    GTEST_SKIP() << "a moxel package is already installed here; it is left alone";

  // However the test ends, even half-installed, the package database ends as it began.
  struct Purge {
    ~Purge() { RunProgram({MOXEL_DPKG, "--purge", "moxel"}); }
  } purge;
  std::string log;
  ASSERT_EQ(RunProgram({MOXEL_DPKG, "--install", package_}, &log), 0) << log;
  std::string listed;
  RunProgram({MOXEL_DPKG, "--listfiles", "moxel"}, &listed);
  const std::vector<std::string> owned = Lines(listed);
  std::vector<std::string> installed;
  for (const std::string& file : PackagedFiles()) installed.push_back("/" + file);
  for (const std::string& file : installed) {
    EXPECT_NE(std::find(owned.begin(), owned.end(), file), owned.end()) << file;
    EXPECT_TRUE(fs::exists(file)) << file;
  }
  EXPECT_EQ(GetVersionText("/usr/bin/moxel", true, true, true, true),
            GetVersionText(MOXEL_BUILT_PROGRAM, true, true, true, true));

  ASSERT_EQ(RunProgram({MOXEL_DPKG, "--remove", "moxel"}, &log), 0) << log;
  for (const std::string& file : installed) EXPECT_FALSE(fs::exists(file)) << file;
  status.clear();
  RunProgram({MOXEL_DPKG_QUERY, "--show", "--showformat=${Status}", "moxel"}, &status);
  EXPECT_EQ(status.find("install ok installed"), std::string::npos) << status;
}

}  // namespace
}  // namespace moxel::test
