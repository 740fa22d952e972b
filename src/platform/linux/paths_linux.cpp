#include <climits>
#include <cstdlib>

#include "platform/paths.h"

namespace hdb::platform {

namespace {

// realpath(3) of the longest existing ancestor, then the rest as written.
std::string resolve_posix(const std::string& path) {
    std::string existing = path;
    std::string rest;
    while (!existing.empty()) {
        char buffer[PATH_MAX];
        if (realpath(existing.c_str(), buffer) != nullptr) {
            return std::string(buffer) + rest;
        }
        const size_t cut = existing.find_last_of('/');
        if (cut == std::string::npos || cut == 0) {
            break;
        }
        rest = existing.substr(cut) + rest;
        existing.resize(cut);
    }
    return path;
}

}  // namespace

std::optional<std::string> resolved_path(const std::string& path) {
    if (is_namespace_path(path)) {
        return std::nullopt;
    }
    if (!path.empty() && path.front() == '/') {
        return resolve_posix(path);
    }
    // A drive-relative path ("C:Windows") depends on a current folder that
    // the simulated desktop does not have: it cannot be made absolute.
    if (path.size() >= 2 && path[1] == ':' &&
        (path.size() == 2 || (path[2] != '\\' && path[2] != '/'))) {
        return path.size() == 2 ? std::optional<std::string>(path + "\\") : std::nullopt;
    }
    return path;
}

}  // namespace hdb::platform
