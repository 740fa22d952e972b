#include "platform/paths.h"

namespace hdb::platform {

bool is_namespace_path(std::string_view path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() < 4 || !separator(path[0]) || !separator(path[3])) {
        return false;
    }
    const std::string_view middle = path.substr(1, 2);
    return (separator(middle[0]) && (middle[1] == '?' || middle[1] == '.')) || middle == "??";
}

}  // namespace hdb::platform
