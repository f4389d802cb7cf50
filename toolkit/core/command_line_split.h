// Splitting a raw command line into arguments, as the Windows program does with
// GetCommandLineA: blanks and control characters separate, double quotes group (and are
// dropped), an empty pair of quotes standing alone is no argument. The program's name is
// skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tk {

std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace tk
