#include "harness/power_requests.h"

#include <string>
#include <string_view>
#include <vector>

namespace moxel::harness {

bool IsPowerRequest(std::string_view call) {
  for (std::string_view query : {"Can", "List", "Get"})
    if (call.substr(0, query.size()) == query) return false;
  // Keeping logind's own idle action off while a countdown runs asks for nothing; any other
  // inhibitor would block what the user or the program asks for, and counts.
  if (call.substr(0, 16) == "Inhibit(\"idle\", ") return false;
  return !call.empty();
}

std::vector<std::string> PowerRequests(const std::vector<std::string>& calls) {
  std::vector<std::string> requests;
  for (const std::string& call : calls)
    if (IsPowerRequest(call)) requests.push_back(call);
  return requests;
}

}  // namespace moxel::harness
