#pragma once
// The environment block that CreateProcessW takes for a child.
#include <string>
#include <utility>
#include <vector>

namespace hdb::platform {

// Our environment with `extra` added or replacing by name (names ignore
// case), sorted by name as Windows expects, for CREATE_UNICODE_ENVIRONMENT.
std::wstring environment_block(const std::vector<std::pair<std::string, std::string>>& extra);

}  // namespace hdb::platform
