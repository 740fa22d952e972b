#include "path_key.h"

#include <filesystem>
#include <vector>

#include "text/trim.h"

namespace hdb::elevation {

namespace {

bool is_absolute(std::string_view path) {
    return path.starts_with("\\") || (path.size() >= 3 && path[1] == ':' && path[2] == '\\');
}

}  // namespace

std::string path_key(std::string_view raw) {
    std::string path(raw);
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    if (!is_absolute(path)) {
        std::error_code error;
        std::string current = std::filesystem::current_path(error).string();
        for (char& c : current) {
            if (c == '/') {
                c = '\\';
            }
        }
        path = current + "\\" + path;
    }
    // The root: a drive, or the two separators of a network path.
    std::string root;
    size_t start = 0;
    if (path.starts_with("\\\\")) {
        root = "\\\\";
        start = 2;
    } else if (path.size() >= 2 && path[1] == ':') {
        root = path.substr(0, 2);
        start = 2;
    }
    std::vector<std::string> parts;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string key = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 || root != "\\\\") {
            key += '\\';
        }
        key += parts[i];
    }
    if (key.empty() || key == root) {
        key += '\\';
    }
    return text::to_lower(key);
}

}  // namespace hdb::elevation
