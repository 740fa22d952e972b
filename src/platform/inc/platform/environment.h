#pragma once
// The process environment, in UTF-8 (wide calls on Windows, so that values
// outside the ANSI code page survive).
#include <optional>
#include <string>

namespace hdb::platform {

std::optional<std::string> get_env(const std::string& name);
bool set_env(const std::string& name, const std::string& value);
bool unset_env(const std::string& name);

}  // namespace hdb::platform
