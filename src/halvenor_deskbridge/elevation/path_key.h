#pragma once
// The comparison form of a Windows path, for telling whether two spellings
// name the same file: absolute, "/" made "\", repeated separators, "." and
// ".." parts removed, no trailing separator, lower case.
#include <string>
#include <string_view>

namespace hdb::elevation {

std::string path_key(std::string_view path);

}  // namespace hdb::elevation
