#include "bench/runner/measurements.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

namespace moxel::bench {

namespace {

using namespace std::chrono_literals;

constexpr auto kWindowTimeout = 60s;
constexpr auto kCloseTimeout = 5s;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct RunFigures {
  std::optional<double> startUpMs;
  std::optional<long> peakKiB;
};

RunFigures StartAndMeasure(XDisplay& display, const Launch& launch) {
  display.Forget();
  ChildProcess program(launch.argv, launch.extra);
  const auto shown = display.WaitForWindow(launch.title, program.StartedAt() + kWindowTimeout, program);
  if (!shown) return {};
  // The window has been mapped, not yet necessarily drawn: the peak is read once it has
  // settled, the same way for both programs of a pair.
  std::this_thread::sleep_for(500ms);
  RunFigures figures{Milliseconds(*shown - program.StartedAt()), PeakResidentKiB(program.Pid())};
  // Closed the way a user closes it, so the program ends in order: a killed Wine process
  // leaves the wineserver cleaning up after it while the next run starts.
  display.RequestClose(launch.title);
  for (const auto end = Clock::now() + kCloseTimeout; program.Running() && Clock::now() < end;)
    std::this_thread::sleep_for(10ms);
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

StartUpFigures MeasureStartUp(XDisplay& display, const std::vector<Launch>& launches, int repeat, int warmUps) {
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

IdleFigures MeasureIdleProcessor(XDisplay& display, const std::vector<Launch>& launches, int seconds) {
  IdleFigures figures;
  std::vector<std::unique_ptr<ChildProcess>> programs;
  for (const Launch& launch : launches) {
    display.Forget();
    programs.push_back(std::make_unique<ChildProcess>(launch.argv, launch.extra));
    if (!display.WaitForWindow(launch.title, programs.back()->StartedAt() + kWindowTimeout, *programs.back())) {
      figures.failure = "no window from " + Describe(launch);
      return figures;
    }
  }
  // Past the start-up's own work.
  std::this_thread::sleep_for(2s);
  std::vector<std::optional<double>> before;
  before.reserve(programs.size());
  for (auto& program : programs) before.push_back(ProcessorSeconds(program->Pid()));
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const std::optional<double> after = ProcessorSeconds(programs[i]->Pid());
    if (!before[i] || !after || !programs[i]->Running()) {
      figures.failure = Describe(launches[i]) + " ended during the measurement";
      return figures;
    }
    figures.percent.push_back((*after - *before[i]) / elapsed * 100.0);
  }
  return figures;
}

CountdownFigures MeasureRealCountdown(XDisplay& display, const Launch& moxel, const std::string& dialogTitle,
                                      int repeat) {
  CountdownFigures figures;
  for (int i = 0; i < repeat; ++i) {
    display.Forget();
    ChildProcess program(moxel.argv, moxel.extra);
    const auto window = display.WaitForWindow(moxel.title, program.StartedAt() + kWindowTimeout, program);
    const auto dialog =
        window ? display.WaitForWindow(dialogTitle, program.StartedAt() + kWindowTimeout, program) : std::nullopt;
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
  const auto output = RunAndCapture({benchmarkProgram, "--benchmark_format=csv", "--benchmark_repetitions=5",
                                     "--benchmark_report_aggregates_only=true"});
  if (!output) return {std::nullopt, benchmarkProgram + " failed"};
  // name,iterations,real_time,cpu_time,time_unit,...,error_occurred,error_message,...
  std::istringstream lines(*output);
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
  if (RunAndCapture({strip, "-o", copy, path})) size = FileSize(copy);
  std::filesystem::remove(copy);
  return size;
}

}  // namespace moxel::bench
