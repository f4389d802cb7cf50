// The table the benchmark prints: one Markdown row per figure, so it can go into the README
// as it stands.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace moxel::bench {

struct Row {
  std::string figure;
  std::string moxel;
  std::string reference;
  std::string ratio;
  std::string target;
  // "met", "missed", or empty where there is no target.
  std::string verdict;
};

std::string Fixed(double value, int decimals);
std::string Kilobytes(long long bytes);
// "a / b" with the ratio, e.g. "1.07x"; empty when b is 0.
std::string Ratio(double a, double b);
// "met" when the condition holds, else "missed".
std::string Verdict(bool met);

void PrintTable(const std::vector<Row>& rows);

}  // namespace moxel::bench
