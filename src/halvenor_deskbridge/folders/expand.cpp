#include "folders/path_forms.h"

#include <optional>

#include "platform/environment.h"
#include "platform/paths.h"
#include "text/trim.h"

namespace hdb::folders {

namespace {

bool is_var_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Names without regard to case, as Windows looks them up (the platform's
// environment does so on the native build too).
std::optional<std::string> variable(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    return platform::get_env(name);
}

// The text from `open` up to the next `close` after it, as the variable's
// value or, unset, as written. `i` moves to the closing character (or the end).
void expand_enclosed(std::string_view path, size_t& i, std::string_view open, char close,
                     std::string& out) {
    const size_t start = i + open.size();
    const size_t end = path.find(close, start);
    if (end == std::string_view::npos) {
        out += path.substr(i);
        i = path.size();
        return;
    }
    const std::string name(path.substr(start, end - start));
    out += variable(name).value_or(std::string(open) + name + close);
    i = end;
}

// The profile is a Windows path on every build.
std::string join(std::string_view folder, std::string_view name) {
    return platform::join_name(folder, name, '\\');
}

std::optional<std::string> home_folder() {
    if (auto profile = platform::get_env("USERPROFILE")) {
        return profile;
    }
    const auto home_path = platform::get_env("HOMEPATH");
    if (!home_path) {
        return std::nullopt;
    }
    const std::string drive = platform::get_env("HOMEDRIVE").value_or("");
    return home_path->empty() || platform::is_path_separator(home_path->front())
               ? drive + *home_path
               : join(drive, *home_path);
}

}  // namespace

std::string expand_vars(std::string_view path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const char next = i + 1 < path.size() ? path[i + 1] : '\0';
        if (c == '\'') {
            const size_t end = path.find('\'', i + 1);
            const size_t stop = end == std::string_view::npos ? path.size() : end + 1;
            out += path.substr(i, stop - i);
            i = stop - 1;
        } else if ((c == '%' && next == '%') || (c == '$' && next == '$')) {
            out += c;
            ++i;
        } else if (c == '%') {
            expand_enclosed(path, i, "%", '%', out);
        } else if (c == '$' && next == '{') {
            expand_enclosed(path, i, "${", '}', out);
        } else if (c == '$') {
            size_t end = i + 1;
            while (end < path.size() && is_var_char(path[end])) {
                ++end;
            }
            const std::string name(path.substr(i + 1, end - i - 1));
            out += variable(name).value_or("$" + name);
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out;
}

std::string expand_user(std::string_view path) {
    if (path.empty() || path.front() != '~') {
        return std::string(path);
    }
    size_t end = 1;
    while (end < path.size() && !platform::is_path_separator(path[end])) {
        ++end;
    }
    auto home = home_folder();
    if (!home) {
        return std::string(path);
    }
    if (end != 1) {
        const std::string user(path.substr(1, end - 1));
        const auto current = platform::get_env("USERNAME");
        if (!current || user != *current) {
            if (!current || *current != platform::file_name(*home)) {
                return std::string(path);
            }
            std::string parent = platform::parent_folder(*home);
            if (parent.size() == 2 && parent[1] == ':') {
                parent += (*home)[2];  // the drive's root, not the drive alone
            }
            home = join(parent, user);
        }
    }
    return *home + std::string(path.substr(end));
}

std::string cleaned_path(std::string_view path) {
    const std::string trimmed = text::trim(path);
    const size_t begin = trimmed.find_first_not_of('"');
    if (begin == std::string::npos) {
        return "";
    }
    return trimmed.substr(begin, trimmed.find_last_not_of('"') - begin + 1);
}

}  // namespace hdb::folders
