#include "platform/paths.h"

namespace hdb::platform {

bool is_path_separator(char c) {
    return c == '\\' || c == '/';
}

std::string join_path(std::string_view folder, std::initializer_list<std::string_view> parts) {
    std::string path(folder);
    for (std::string_view part : parts) {
        if (!path.empty() && !is_path_separator(path.back())) {
            path += kPathSeparator;
        }
        path += part;
    }
    return path;
}

std::string join_name(std::string_view folder, std::string_view name, char separator) {
    std::string path(folder);
    const bool drive_alone = folder.size() == 2 && folder[1] == ':';
    if (!folder.empty() && !is_path_separator(folder.back()) && !drive_alone) {
        path += separator;
    }
    path += name;
    return path;
}

std::string parent_folder(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string_view file_name(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool is_namespace_path(std::string_view path) {
    if (path.size() < 4 || !is_path_separator(path[0]) || !is_path_separator(path[3])) {
        return false;
    }
    const std::string_view middle = path.substr(1, 2);
    return (is_path_separator(middle[0]) && (middle[1] == '?' || middle[1] == '.')) ||
           middle == "??";
}

}  // namespace hdb::platform
