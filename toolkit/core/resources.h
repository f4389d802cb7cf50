// Resources the program carries in its own file (layouts, pictures), by name. On Linux the
// embedded bytes are registered here at start-up; the Windows backend reads its resource
// section instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tk {

void RegisterResource(std::string name, std::string_view data);
std::optional<std::string> FindRegisteredResource(std::string_view name);

}  // namespace tk
