#pragma once
// Path spelling shared by the maintenance code.
#include <string>
#include <string_view>

namespace hdb::maintenance {

// One spelling for comparing folders: "/" for every separator, none at the
// end, and on Windows lower case, as the file system compares names.
std::string comparable(std::string_view path);

// The user's profile folder; empty when the system cannot tell.
std::string home_folder();

}  // namespace hdb::maintenance
