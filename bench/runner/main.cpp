// moxel_bench: starts a private D-Bus (with logind's stand-in) and a private Xvfb, measures
// the Linux program and Moxel.exe against the same windows written directly in Qt and in
// Win32 (and, for information, bare windows that draw no text), and prints the figures as a
// Markdown table. scripts/bench.sh builds everything and runs it; run by hand:
//   moxel_bench [--repeat N] [--idle-seconds S] [--countdowns N]
//               [--moxel-exe-x64 EXE --win32-controls-x64 EXE --bare-win32-x64 EXE --wine-prefix DIR]
//               [--moxel-exe-x86 EXE] [--windows-missing TEXT]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/runner/measurements.h"
#include "bench/runner/report.h"
#include "harness/child_process.h"
#include "harness/power_buses.h"
#include "harness/virtual_display.h"

namespace moxel::bench {
namespace {

using harness::Environment;

// Against the same controls written directly in the toolkit: Moxel may cost no more to start
// or to hold, and a tenth more processor while counting down.
constexpr double kStartUpTarget = 1.00;
constexpr double kMemoryTarget = 1.00;
constexpr double kProcessorTarget = 1.10;
constexpr long long kMoxelExeTarget = 600LL * 1024;
constexpr double kVirtualCountdownTargetMs = 500;
constexpr int kCountdownSeconds = 5;

struct Options {
  std::map<std::string, std::string> values{
      {"moxel", MOXEL_BENCH_MOXEL},
      {"bare-qt", MOXEL_BENCH_BARE_QT},
      {"qt-controls", MOXEL_BENCH_QT_CONTROLS},
      {"countdown-bench", MOXEL_BENCH_COUNTDOWN},
      {"strip", MOXEL_BENCH_STRIP},
      {"repeat", "20"},
      {"idle-seconds", "60"},
      {"countdowns", "3"},
      {"moxel-exe-x64", ""},
      {"win32-controls-x64", ""},
      {"bare-win32-x64", ""},
      {"moxel-exe-x86", ""},
      {"wine-prefix", ""},
      {"wine", "/usr/lib/wine/wine64"},
      {"wineserver", "/usr/lib/wine/wineserver64"},
      {"mingw-strip-x64", "/usr/bin/x86_64-w64-mingw32-strip"},
      {"mingw-strip-x86", "/usr/bin/i686-w64-mingw32-strip"},
      {"windows-missing", "Windows build not available"},
  };
  const std::string& operator[](const std::string& name) const { return values.at(name); }
  int Number(const std::string& name) const { return std::atoi(values.at(name).c_str()); }
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--", 0) != 0 || i + 1 >= argc || !options.values.count(argument.substr(2))) {
      std::fprintf(stderr, "moxel_bench: unknown or incomplete option %s\n", argument.c_str());
      return false;
    }
    options.values[argument.substr(2)] = argv[++i];
  }
  return true;
}

// Sets or replaces variables in this process's environment, which every program started
// later inherits.
void ExportEnvironment(const Environment& variables) {
  for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
}

void Progress(const std::string& text) {
  std::fprintf(stderr, "bench: %s\n", text.c_str());
  std::fflush(stderr);
}

std::string Ms(double value) { return Fixed(value, 1) + " ms"; }
std::string MiB(double kib) { return Fixed(kib / 1024.0, 1) + " MiB"; }

const std::string kInformation = "information";

// Start-up and memory rows of the program (figures' first entry) against each reference
// after it; only the first reference, the same controls in plain toolkit code, is held to
// the targets, the others are there for information. Or one row saying why there are none.
void AddStartUpRows(std::vector<Row>& rows, const std::string& where, const std::vector<std::string>& references,
                    const StartUpFigures& figures, int repeat) {
  if (!figures.failure.empty()) {
    rows.push_back({"Start-up and peak memory, " + where, "failed: " + figures.failure, "", "", "", ""});
    return;
  }
  const double startUp = Median(figures.startUpMs[0]);
  const double peak = Median(figures.peakKiB[0]);
  for (std::size_t i = 0; i < references.size(); ++i) {
    const double referenceStartUp = Median(figures.startUpMs[i + 1]);
    const bool targeted = i == 0;
    rows.push_back({"Start-up to the window mapped, " + where + " (median of " + std::to_string(repeat) + ")",
                    Ms(startUp), references[i] + " " + Ms(referenceStartUp), Ratio(startUp, referenceStartUp),
                    targeted ? "≤ " + Fixed(kStartUpTarget, 2) + "x" : kInformation,
                    targeted ? Verdict(startUp <= kStartUpTarget * referenceStartUp) : ""});
  }
  for (std::size_t i = 0; i < references.size(); ++i) {
    const double referencePeak = Median(figures.peakKiB[i + 1]);
    const bool targeted = i == 0;
    rows.push_back({"Peak memory (VmHWM), " + where + " (median)", MiB(peak), references[i] + " " + MiB(referencePeak),
                    Ratio(peak, referencePeak), targeted ? "≤ " + Fixed(kMemoryTarget, 2) + "x" : kInformation,
                    targeted ? Verdict(peak <= kMemoryTarget * referencePeak) : ""});
  }
}

// Processor rows in the same way: the program (first entry) against the same controls with
// one field counting (held to the target), then the other references and the shared
// processes for information.
void AddProcessorRows(std::vector<Row>& rows, const std::string& where, const std::vector<std::string>& references,
                      const std::vector<std::string>& shared, const IdleFigures& figures, int seconds) {
  const std::string figure =
      "Processor during a running countdown, " + where + ", " + std::to_string(seconds) + " s (% of one core)";
  if (!figures.failure.empty()) {
    rows.push_back({figure, "failed: " + figures.failure, "", "", "", ""});
    return;
  }
  const double moxel = figures.percent[0];
  const std::string measured = Fixed(moxel, 3) + " %";
  for (std::size_t i = 0; i < references.size(); ++i) {
    const double reference = figures.percent[i + 1];
    const bool targeted = i == 0;
    const bool met = reference > 0 ? moxel <= kProcessorTarget * reference : moxel == 0;
    rows.push_back({figure, measured, references[i] + " " + Fixed(reference, 3) + " %", Ratio(moxel, reference),
                    targeted ? "≤ " + Fixed(kProcessorTarget, 2) + "x" : kInformation, targeted ? Verdict(met) : ""});
  }
  for (std::size_t i = 0; i < shared.size() && i < figures.sharedPercent.size(); ++i)
    rows.push_back(
        {figure, measured, shared[i] + " " + Fixed(figures.sharedPercent[i], 3) + " %", "", kInformation, ""});
}

void AddWindowsNotAvailable(std::vector<Row>& rows, const std::string& why) {
  rows.push_back(
      {"Start-up, peak memory and processor, Moxel.exe x64 under Wine", "n/a (" + why + ")", "", "", "", ""});
}

int Main(const Options& options) {
  // Nothing starts before the private buses are there: a program without an address of its
  // own would fall back to the machine's real system bus.
  Progress("starting a private D-Bus with logind's stand-in");
  harness::PowerBuses buses;
  if (!buses.Ready()) {
    std::fprintf(stderr, "moxel_bench: %s; refusing to start any program without a private system bus\n",
                 buses.Problem().c_str());
    return 2;
  }
  ExportEnvironment(buses.Variables());

  Progress("starting a private Xvfb");
  harness::VirtualDisplay display;
  if (display.Name().empty()) {
    std::fprintf(stderr, "moxel_bench: Xvfb did not start\n");
    return 2;
  }
  ExportEnvironment(buses.ProgramEnvironment(display.Name()));

  const int repeat = options.Number("repeat");
  const Launch moxel{{options["moxel"]}, "Moxel", {}};
  const Launch bareQt{{options["bare-qt"]}, "Bare window", {}};
  const Launch qtControls{{options["qt-controls"]}, "Plain controls", {}};
  std::vector<Row> rows;

  const int idleSeconds = options.Number("idle-seconds");

  Progress("start-up and memory of the Linux program, its controls in plain Qt and a bare Qt window, " +
           std::to_string(repeat) + " runs each");
  AddStartUpRows(rows, "Linux", {"same controls in plain Qt", "bare Qt window (no text)"},
                 MeasureStartUp(display, {moxel, qtControls, bareQt}, repeat, 2), repeat);

  // Without a session bus, as in a bare X session or a remote one: an address where nothing
  // listens, which every program gives up on at once (an unset one would have Qt's D-Bus
  // library start a bus of its own through dbus-launch).
  const Environment noSessionBus{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + buses.Directory() + "/no-session-bus"}};
  const auto withoutBus = [&](Launch launch) {
    launch.extra = noSessionBus;
    return launch;
  };
  Progress("the same without a session bus, " + std::to_string(repeat) + " runs each");
  AddStartUpRows(rows, "Linux without a session bus", {"same controls in plain Qt", "bare Qt window (no text)"},
                 MeasureStartUp(display, {withoutBus(moxel), withoutBus(qtControls), withoutBus(bareQt)}, repeat, 2),
                 repeat);

  Progress("processor use of the Linux program during a running countdown (1:00:00), " + std::to_string(idleSeconds) +
           " s");
  const Launch counting{{options["moxel"], "1:00:00"}, "Moxel", {}};
  const Launch qtCounting{{options["qt-controls"], "1:00:00"}, "Plain controls", {}};
  AddProcessorRows(rows, "Linux", {"same controls in plain Qt, one field counting", "bare Qt window (no text)"}, {},
                   MeasureIdleProcessor(display, {counting, qtCounting, bareQt}, idleSeconds), idleSeconds);

  const bool haveWindows = !options["moxel-exe-x64"].empty() && !options["win32-controls-x64"].empty() &&
                           !options["bare-win32-x64"].empty() && !options["wine-prefix"].empty();
  if (haveWindows) {
    const Environment wine{{"WINEPREFIX", options["wine-prefix"]},
                           {"WINEDEBUG", "-all"},
                           {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                           {"WINEARCH", "win64"}};
    ExportEnvironment(wine);
    // One wineserver for all runs, as on a desktop session: no program pays for starting it.
    const harness::ChildProcess server(
        {options["wineserver"], "-f", "-p"},
        {.output = harness::Stream::kDiscard, .errors = harness::Stream::kDiscard, .ending = harness::Ending::kKill});
    Progress("start-up and memory of Moxel.exe, its controls in plain Win32 and a bare Win32 window under Wine, " +
             std::to_string(repeat) + " runs each");
    const Launch moxelExe{{options["wine"], options["moxel-exe-x64"]}, "Moxel", {}};
    const Launch win32Controls{{options["wine"], options["win32-controls-x64"]}, "Plain controls", {}};
    const Launch bareWin32{{options["wine"], options["bare-win32-x64"]}, "Bare window", {}};
    AddStartUpRows(rows, "Moxel.exe x64 under Wine", {"same controls in plain Win32", "bare Win32 window (no text)"},
                   MeasureStartUp(display, {moxelExe, win32Controls, bareWin32}, repeat, 2), repeat);

    // The three run side by side on the one wineserver, which does part of each one's work
    // (messages, timers, window changes) and cannot be split between them: it is shown as
    // information.
    Progress("processor use of Moxel.exe during a running countdown (1:00:00) under Wine, " +
             std::to_string(idleSeconds) + " s");
    const Launch exeCounting{{options["wine"], options["moxel-exe-x64"], "1:00:00"}, "Moxel", {}};
    const Launch win32Counting{{options["wine"], options["win32-controls-x64"], "count"}, "Plain controls", {}};
    AddProcessorRows(
        rows, "Moxel.exe x64 under Wine",
        {"same controls in plain Win32, one field counting", "bare Win32 window (no text)"},
        {"the wineserver, serving all three"},
        MeasureIdleProcessor(display, {exeCounting, win32Counting, bareWin32}, idleSeconds, {server.Pid()}),
        idleSeconds);
    harness::RunProgram({options["wineserver"], "-k"}, nullptr, harness::Stream::kDiscard);
  } else {
    AddWindowsNotAvailable(rows, options["windows-missing"]);
  }

  const int countdowns = options.Number("countdowns");
  Progress("a real " + std::to_string(kCountdownSeconds) + "-second countdown, " + std::to_string(countdowns) +
           " runs");
  const Launch fiveSeconds{{options["moxel"], "0:0:" + std::to_string(kCountdownSeconds)}, "Moxel", {}};
  const CountdownFigures real = MeasureRealCountdown(display, fiveSeconds, "POWER-OFF", countdowns);
  const double expected = kCountdownSeconds + 1;
  if (real.failure.empty()) {
    const double toDialog = Median(real.toDialogS);
    rows.push_back({"Real 0:0:5 countdown: exec to the dialog (median of " + std::to_string(countdowns) + ")",
                    Fixed(toDialog, 3) + " s",
                    "N + 1 = " + Fixed(expected, 0) + " s; window shown at " + Fixed(Median(real.toWindowS), 3) + " s",
                    Ratio(toDialog, expected), "6.0 to 6.5 s",
                    Verdict(toDialog >= expected && toDialog <= expected + 0.5)});
  } else {
    rows.push_back({"Real 0:0:5 countdown", "failed: " + real.failure, "", "", "", ""});
  }

  Progress("the 99:59:59 countdown on the virtual clock (Google Benchmark)");
  const VirtualCountdownFigure virtualCountdown =
      options["countdown-bench"].empty()
          ? VirtualCountdownFigure{std::nullopt, "not built: Google Benchmark (libbenchmark-dev) was not found"}
          : RunVirtualCountdown(options["countdown-bench"]);
  if (virtualCountdown.medianMs) {
    rows.push_back({"Virtual clock: 99:59:59 to the expiry, 360,000 ticks (median of 5)",
                    Fixed(*virtualCountdown.medianMs / 1000.0, 3) + " s", "", "", "< 0.5 s",
                    Verdict(*virtualCountdown.medianMs < kVirtualCountdownTargetMs)});
  } else {
    rows.push_back({"Virtual clock: 99:59:59 to the expiry", "failed: " + virtualCountdown.failure, "", "", "", ""});
  }

  Progress("sizes");
  const auto linuxSize = FileSize(options["moxel"]);
  const auto linuxStripped = StrippedSize(options["moxel"], options["strip"]);
  rows.push_back({"Size of moxel (Linux), stripped", linuxStripped ? Kilobytes(*linuxStripped) : "failed",
                  linuxSize ? "as built " + Kilobytes(*linuxSize) : "", "", "", ""});
  for (const char* arch : {"x64", "x86"}) {
    const std::string exe = options[std::string("moxel-exe-") + arch];
    if (exe.empty()) {
      rows.push_back({std::string("Size of Moxel.exe ") + arch, "n/a (" + options["windows-missing"] + ")", "", "",
                      arch == std::string("x64") ? "< 600 KB" : "", ""});
      continue;
    }
    const auto size = FileSize(exe);
    const auto stripped = StrippedSize(exe, options[std::string("mingw-strip-") + arch]);
    const bool x64 = arch == std::string("x64");
    rows.push_back({std::string("Size of Moxel.exe ") + arch + ", stripped", stripped ? Kilobytes(*stripped) : "failed",
                    size ? "as built " + Kilobytes(*size) : "", "", x64 ? "< 600 KB" : "",
                    x64 && stripped ? Verdict(*stripped < kMoxelExeTarget) : ""});
  }

  // Every countdown above was ended before it could confirm; the stand-in says whether one
  // got through all the same.
  const std::vector<std::string> requests = buses.PowerRequests();
  std::string seen;
  for (const std::string& request : requests) seen += (seen.empty() ? "" : ", ") + request;

  std::printf("\n");
  PrintTable(rows);
  std::printf("\nPower requests that reached logind's stand-in: %s\n", seen.empty() ? "none" : seen.c_str());
  return requests.empty() ? 0 : 1;
}

}  // namespace
}  // namespace moxel::bench

int main(int argc, char** argv) {
  moxel::bench::Options options;
  if (!moxel::bench::Parse(argc, argv, options)) return 2;
  return moxel::bench::Main(options);
}
