#include "toolkit/core/command_line_split.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tk {

namespace {

bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  // A NUL ends the line, as it does for the C string the system hands over.
  if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);

  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    // Before an argument: separators, and pairs of quotes standing where an argument would
    // begin, are skipped.
    for (;;) {
      while (i < line.size() && IsSeparator(line[i])) ++i;
      if (i + 1 < line.size() && line[i] == '"' && line[i + 1] == '"') {
        i += 2;
        continue;
      }
      break;
    }
    // A lone quote at the very end of the line is no argument.
    if (i >= line.size() || (line[i] == '"' && i + 1 == line.size())) break;

    std::string argument;
    while (i < line.size() && !IsSeparator(line[i])) {
      if (line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') argument += line[i++];
        if (i < line.size()) ++i;  // the closing quote
      } else {
        argument += line[i++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  // The first argument is the program's name as typed.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace tk
