// The command line's rules written a second time, apart from the code under test, for the fuzz
// targets to hold the splitter and the extractors against.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace moxel::fuzz {

// The arguments after the program's name: bytes 1 to 32 separate, a pair of quotes where an
// argument would begin is skipped, quotes group and are dropped, a lone quote at the very end
// is no argument, a NUL ends the line. A small state machine, unlike the splitter's loops.
inline std::vector<std::string> ReferenceSplit(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  enum class State { kBetween, kPlain, kQuoted } state = State::kBetween;
  std::vector<std::string> arguments;
  std::string current;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool blank = static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32;
    switch (state) {
      case State::kBetween:
        if (blank) break;
        if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          ++i;
        } else if (c == '"' && i + 1 == line.size()) {
          // a lone quote closing the line
        } else if (c == '"') {
          state = State::kQuoted;
        } else {
          current += c;
          state = State::kPlain;
        }
        break;
      case State::kPlain:
        if (blank) {
          arguments.push_back(std::move(current));
          current.clear();
          state = State::kBetween;
        } else if (c == '"') {
          state = State::kQuoted;
        } else {
          current += c;
        }
        break;
      case State::kQuoted:
        if (c == '"')
          state = State::kPlain;
        else
          current += c;
        break;
    }
  }
  if (state != State::kBetween) arguments.push_back(std::move(current));
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

// The longest argument the program takes, written out here rather than taken from the
// program's constant, so that a change to either shows up as a disagreement.
inline constexpr std::size_t kReferenceMaxArgument = 4096;

// The program's arguments from a list already split (argv after the program's name on
// Linux, the splitter's result on Windows): an empty item is dropped; every other one is kept
// in its place, its first 4,096 characters only. Nothing is ever refused for its length.
inline std::vector<std::string> ReferenceNormalize(const std::vector<std::string>& items) {
  std::vector<std::string> kept;
  for (const std::string& item : items) {
    if (item.empty()) continue;
    const std::size_t length = item.size() < kReferenceMaxArgument ? item.size() : kReferenceMaxArgument;
    kept.emplace_back(item.data(), length);
  }
  return kept;
}

// Hours, minutes and seconds: the last three pieces of the text cut at every colon, "0"
// standing in for hours and minutes when the text has too few colons.
inline std::array<std::string, 3> ReferenceParts(const std::string& time) {
  std::vector<std::string> pieces(1);
  for (char c : time) {
    if (c == ':')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  const std::size_t colons = pieces.size() - 1;
  return {colons >= 2 ? pieces[colons - 2] : "0", colons >= 1 ? pieces[colons - 1] : "0", pieces[colons]};
}

}  // namespace moxel::fuzz
