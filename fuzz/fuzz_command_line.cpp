// The command line as text: the splitter the Windows program applies to its raw command line,
// the three parts cut from the time argument, and the arguments made to read alike on every
// platform. Each is held against the rules as written in reference_command_line.h:
//   - the splitter agrees with the reference, and no argument is empty or holds a quote or NUL;
//   - the parts of every argument, and of the whole line with any byte in it, agree;
//   - the normalised arguments are the non-empty ones, in order, each cut to its first 4,096
//     characters, whether they come from the splitter or, as on Linux, already split; the
//     reference states that rule on its own, with its own limit, never the program's.
// fuzz_command_line_startup takes the same input through the whole start-up; it is a target
// of its own because creating the windows is a thousand times slower than this.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "forms/Unit1.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/isolate_from_system.h"
#include "fuzz/reference_command_line.h"
#include "toolkit/core/command_line_split.h"

namespace {

using Arguments = std::vector<std::string>;

std::string Show(const Arguments& arguments) {
  std::string text = "[";
  for (const std::string& a : arguments) text += "<" + a + ">";
  return text + "]";
}

void CheckParts(const std::string& time) {
  const std::array<std::string, 3> want = moxel::fuzz::ReferenceParts(time);
  const std::array<std::string, 3> got = {ExtractHours(time), ExtractMinutes(time), ExtractSeconds(time)};
  FUZZ_CHECK(got == want, "time <" + time + ">: got " + got[0] + "|" + got[1] + "|" + got[2] + ", expected " + want[0] +
                              "|" + want[1] + "|" + want[2]);
}

void CheckNormalize(const Arguments& arguments) {
  const Arguments got = moxel::NormalizeArguments(arguments);
  const Arguments want = moxel::fuzz::ReferenceNormalize(arguments);
  FUZZ_CHECK(got == want, Show(arguments) + " became " + Show(got) + ", expected " + Show(want));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  moxel::fuzz::IsolateFromSystem();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const Arguments arguments = tk::SplitCommandLine(line);
  const Arguments expected = moxel::fuzz::ReferenceSplit(line);
  FUZZ_CHECK(arguments == expected, Show(arguments) + " expected " + Show(expected));
  for (const std::string& a : arguments) {
    FUZZ_CHECK(!a.empty() && a.find_first_of(std::string_view("\"\0", 2)) == std::string::npos, Show(arguments));
  }

  for (const std::string& a : arguments) CheckParts(a);
  CheckParts(std::string(line));

  // Arguments as Linux hands them over, one a line: any may be empty. In their middle, made
  // from the input, items just under, at and just over the longest the program takes, and one
  // further over: a wrong cut changes them, and refusing one shifts the items after it.
  Arguments lines(1);
  for (char c : line) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  const std::string filler = line.empty() ? std::string("9") : std::string(line);
  std::string longest;
  while (longest.size() <= moxel::fuzz::kReferenceMaxArgument + 1) longest += filler;
  const Arguments around = {longest.substr(0, moxel::fuzz::kReferenceMaxArgument - 1),
                            longest.substr(0, moxel::fuzz::kReferenceMaxArgument),
                            longest.substr(0, moxel::fuzz::kReferenceMaxArgument + 1), longest};
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2), around.begin(), around.end());
  CheckNormalize(arguments);
  CheckNormalize(lines);
  return 0;
}
