/*
 * Keeps one process-wide map from resource name to an owned copy of its bytes; lookups hand out
 * copies too.
 */
#include "toolkit/core/resources.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tk {

namespace {
// Built on first use, so registration from another file's static initialiser works in whatever
// order those run.
std::map<std::string, std::string, std::less<>>& Registry() {
  static std::map<std::string, std::string, std::less<>> registry;
  return registry;
}
}  // namespace

void RegisterResource(std::string name, std::string_view data) { Registry()[std::move(name)] = std::string(data); }

std::optional<std::string> FindRegisteredResource(std::string_view name) {
  auto it = Registry().find(name);
  if (it == Registry().end()) return std::nullopt;
  return it->second;
}

}  // namespace tk
