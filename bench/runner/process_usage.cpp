#include "bench/runner/process_usage.h"

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace moxel::bench {

std::optional<long> PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return std::nullopt;
}

std::optional<double> ProcessorSeconds(pid_t pid) {
  // The scheduler's own count of the time each thread ran, in nanoseconds: utime and stime
  // in /proc/<pid>/stat come in clock ticks of 10 ms, too coarse for a program that works a
  // few hundred microseconds a second.
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  std::filesystem::directory_iterator threads(tasks, error);
  if (error) return std::nullopt;
  unsigned long long nanoseconds = 0;
  bool any = false;
  for (const auto& thread : threads) {
    std::ifstream schedstat(thread.path() / "schedstat");
    unsigned long long ran = 0;
    if (schedstat >> ran) {
      nanoseconds += ran;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace moxel::bench
