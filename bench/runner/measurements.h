// What the benchmark measures. Every figure is printed, none is judged here beyond the
// targets the report compares it with.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/virtual_display.h"

namespace moxel::bench {

// A program to start and the title of the window that shows it is up.
struct Launch {
  std::vector<std::string> argv;
  std::string title;
  harness::Environment extra;
};

// Start-up (exec to the window mapped) and peak memory (VmHWM just before the end) of
// programs started in turn on the same display, after `warmUps` unmeasured starts of each;
// one entry per program, in the order given.
struct StartUpFigures {
  std::vector<std::vector<double>> startUpMs;
  std::vector<std::vector<double>> peakKiB;
  std::string failure;
};
StartUpFigures MeasureStartUp(harness::VirtualDisplay& display, const std::vector<Launch>& launches, int repeat,
                              int warmUps);

// The processor time of programs running side by side, each from its window shown plus
// two seconds, over `seconds`: percent of one core, one entry per program, then one per
// process in `shared` (already running, serving them all: a wineserver), over the same time.
struct IdleFigures {
  std::vector<double> percent;
  std::vector<double> sharedPercent;
  std::string failure;
};
IdleFigures MeasureIdleProcessor(harness::VirtualDisplay& display, const std::vector<Launch>& launches, int seconds,
                                 const std::vector<pid_t>& shared = {});

// A countdown started from the command line: seconds from exec to the main window and to
// the dialog titled `dialogTitle`, each run ended as soon as the dialog is mapped.
struct CountdownFigures {
  std::vector<double> toWindowS;
  std::vector<double> toDialogS;
  std::string failure;
};
CountdownFigures MeasureRealCountdown(harness::VirtualDisplay& display, const Launch& moxel,
                                      const std::string& dialogTitle, int repeat);

// The Google Benchmark of the virtual-clock countdown: the median of its repetitions in
// milliseconds, or the reason there is none.
struct VirtualCountdownFigure {
  std::optional<double> medianMs;
  std::string failure;
};
VirtualCountdownFigure RunVirtualCountdown(const std::string& benchmarkProgram);

// A file's size in bytes, and the size of a copy stripped with `strip`.
std::optional<long long> FileSize(const std::string& path);
std::optional<long long> StrippedSize(const std::string& path, const std::string& strip);

double Median(std::vector<double> values);

}  // namespace moxel::bench
