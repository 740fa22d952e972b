#pragma once
// What every process of the package does before any module reads the data
// folder. Both entry points call `early_home` first.
#include <string>
#include <vector>

namespace hdb::package {

// Lets the administrator bridge hand the elevated copy its data folder: when
// `args` (the whole command line, program first) holds both
// "--elevated-bridge" and "--home" as whole elements and something follows
// the first "--home", HDB_HOME becomes that element unchanged (even when
// empty). Anything else changes nothing. Must run before the settings module
// fixes the data folder.
void early_home(const std::vector<std::string>& args);

}  // namespace hdb::package
