/*
 * Formats measured numbers as short text and prints the finished rows to standard output as a
 * Markdown table.
 */
#include "bench/runner/report.h"

#include <cstdio>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

namespace moxel::bench {

std::string Fixed(double value, int decimals) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(decimals);
  text << value;
  return text.str();
}

// Divides by 1024, so 1536 bytes give "1.5 KiB".
std::string Kilobytes(long long bytes) { return Fixed(static_cast<double>(bytes) / 1024.0, 1) + " KiB"; }

// The test also keeps a negative b from being divided by; 3 and 2 give "1.50x".
std::string Ratio(double a, double b) { return b > 0 ? Fixed(a / b, 2) + "x" : ""; }

std::string Verdict(bool met) { return met ? "met" : "missed"; }

void PrintTable(const std::vector<Row>& rows) {
  // The last heading is blank: that column holds the verdict.
  std::printf("| Figure | Moxel | Reference | Ratio | Target | |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const Row& row : rows)
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.moxel.c_str(), row.reference.c_str(),
                row.ratio.c_str(), row.target.c_str(), row.verdict.c_str());
}

}  // namespace moxel::bench
