#pragma once
// Path spelling shared by the maintenance code.
#include <string>
#include <string_view>

namespace hdb::maintenance {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

inline std::string join(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') {
        folder += kSeparator;
    }
    return folder + std::string(name);
}

// One spelling for comparing folders: "/" for every separator, none at the
// end, and on Windows lower case, as the file system compares names.
std::string comparable(std::string_view path);

// The user's profile folder; empty when the system cannot tell.
std::string home_folder();

}  // namespace hdb::maintenance
