#include "bench/runner/measurements.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ratio>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/runner/process_usage.h"
#include "harness/wait_until.h"

namespace moxel::bench {

namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::Clock;
using harness::VirtualDisplay;

constexpr auto kWindowTimeout = 60s;
constexpr auto kCloseTimeout = 5s;
// A window counts once it is at least this wide and high: a hidden zero-size application
// window with the program's title never does.
constexpr int kShownSide = 100;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct RunFigures {
  std::optional<double> startUpMs;
  std::optional<long> peakKiB;
};

// A measured program's output is not wanted, and it is killed at once when it goes: nothing
// it would do next (a dialog confirming itself, say) gets a chance to run.
harness::ChildOptions Options(const Launch& launch) {
  return {.environment = launch.extra,
          .output = harness::Stream::kDiscard,
          .errors = harness::Stream::kDiscard,
          .ending = harness::Ending::kKill};
}

std::optional<Clock::time_point> WaitForWindow(VirtualDisplay& display, const std::string& title,
                                               ChildProcess& program) {
  return display.WaitForWindow(title, program.StartedAt() + kWindowTimeout, program, kShownSide);
}

RunFigures StartAndMeasure(VirtualDisplay& display, const Launch& launch) {
  display.Forget();
  ChildProcess program(launch.argv, Options(launch));
  const auto shown = WaitForWindow(display, launch.title, program);
  if (!shown) return {};
  // The window has been mapped, not yet necessarily drawn: the peak is read once it has
  // settled, the same way for both programs of a pair.
  std::this_thread::sleep_for(500ms);
  RunFigures figures{Milliseconds(*shown - program.StartedAt()), PeakResidentKiB(program.Pid())};
  // Closed the way a user closes it, so the program ends in order: a killed Wine process
  // leaves the wineserver cleaning up after it while the next run starts.
  display.RequestClose(launch.title, kShownSide);
  harness::WaitUntil([&] { return !program.Running(); }, kCloseTimeout);
  program.Kill();
  return figures;
}

std::string Describe(const Launch& launch) {
  return std::filesystem::path(launch.argv.back()).filename().string() + " (window \"" + launch.title + "\")";
}

}  // namespace

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

StartUpFigures MeasureStartUp(VirtualDisplay& display, const std::vector<Launch>& launches, int repeat, int warmUps) {
  StartUpFigures figures;
  figures.startUpMs.resize(launches.size());
  figures.peakKiB.resize(launches.size());
  // Warm-ups fill the page cache, the font cache and (under Wine) the prefix's services.
  for (int i = 0; i < warmUps; ++i)
    for (const Launch& launch : launches) StartAndMeasure(display, launch);
  // In turn, so a change of the machine's load during the run falls on all alike.
  for (int i = 0; i < repeat; ++i) {
    for (std::size_t which = 0; which < launches.size(); ++which) {
      const RunFigures run = StartAndMeasure(display, launches[which]);
      if (!run.startUpMs || !run.peakKiB) {
        figures.failure = "no window from " + Describe(launches[which]);
        return figures;
      }
      figures.startUpMs[which].push_back(*run.startUpMs);
      figures.peakKiB[which].push_back(static_cast<double>(*run.peakKiB));
    }
  }
  return figures;
}

IdleFigures MeasureIdleProcessor(VirtualDisplay& display, const std::vector<Launch>& launches, int seconds,
                                 const std::vector<pid_t>& shared) {
  IdleFigures figures;
  std::vector<std::unique_ptr<ChildProcess>> programs;
  for (const Launch& launch : launches) {
    display.Forget();
    programs.push_back(std::make_unique<ChildProcess>(launch.argv, Options(launch)));
    if (!WaitForWindow(display, launch.title, *programs.back())) {
      figures.failure = "no window from " + Describe(launch);
      return figures;
    }
  }
  // Past the start-up's own work.
  std::this_thread::sleep_for(2s);
  std::vector<pid_t> pids;
  pids.reserve(programs.size() + shared.size());
  for (auto& program : programs) pids.push_back(program->Pid());
  pids.insert(pids.end(), shared.begin(), shared.end());
  std::vector<std::optional<double>> before;
  before.reserve(pids.size());
  for (const pid_t pid : pids) before.push_back(ProcessorSeconds(pid));
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const std::optional<double> after = ProcessorSeconds(pids[i]);
    const bool program = i < programs.size();
    if (!before[i] || !after || (program && !programs[i]->Running())) {
      figures.failure = (program ? Describe(launches[i]) : "shared process " + std::to_string(pids[i])) +
                        " ended during the measurement";
      return figures;
    }
    (program ? figures.percent : figures.sharedPercent).push_back((*after - *before[i]) / elapsed * 100.0);
  }
  return figures;
}

CountdownFigures MeasureRealCountdown(VirtualDisplay& display, const Launch& moxel, const std::string& dialogTitle,
                                      int repeat) {
  CountdownFigures figures;
  for (int i = 0; i < repeat; ++i) {
    display.Forget();
    ChildProcess program(moxel.argv, Options(moxel));
    const auto window = WaitForWindow(display, moxel.title, program);
    const auto dialog = window ? WaitForWindow(display, dialogTitle, program) : std::nullopt;
    // At once: the dialog would confirm itself ten seconds later.
    program.Kill();
    if (!window || !dialog) {
      figures.failure =
          std::string("no ") + (window ? "dialog \"" + dialogTitle + "\"" : "main window") + " from " + Describe(moxel);
      return figures;
    }
    figures.toWindowS.push_back(Milliseconds(*window - program.StartedAt()) / 1000.0);
    figures.toDialogS.push_back(Milliseconds(*dialog - program.StartedAt()) / 1000.0);
  }
  return figures;
}

VirtualCountdownFigure RunVirtualCountdown(const std::string& benchmarkProgram) {
  // Standard output only: the table. The benchmark writes its context (processor, caches)
  // on standard error.
  std::string output;
  if (harness::RunProgram({benchmarkProgram, "--benchmark_format=csv", "--benchmark_repetitions=5",
                           "--benchmark_report_aggregates_only=true"},
                          &output, harness::Stream::kDiscard) != 0)
    return {std::nullopt, benchmarkProgram + " failed"};
  // name,iterations,real_time,cpu_time,time_unit,...,error_occurred,error_message,...
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("_median\"") == std::string::npos) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    if (fields.size() < 5 || fields[4] != "ms") break;
    return {std::stod(fields[2]), {}};
  }
  return {std::nullopt, "no median in the output of " + benchmarkProgram};
}

std::optional<long long> FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return static_cast<long long>(size);
}

std::optional<long long> StrippedSize(const std::string& path, const std::string& strip) {
  std::string copy = (std::filesystem::temp_directory_path() / "moxel-bench-strip-XXXXXX").string();
  const int fd = ::mkstemp(copy.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  std::optional<long long> size;
  if (harness::RunProgram({strip, "-o", copy, path}, nullptr, harness::Stream::kDiscard) == 0) size = FileSize(copy);
  std::filesystem::remove(copy);
  return size;
}

}  // namespace moxel::bench
