#include "folders/folders.h"

#include "folders/path_forms.h"
#include "platform/paths.h"
#include "text/regex.h"
#include "text/trim.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::folders {

namespace {

// A file address (judged as the path it names), a Windows start (an
// environment reference, a drive, a network share) or a POSIX start ("~" or
// one of the well-known root folders, not inside a word or a longer path),
// then everything up to a line end or a character that cannot stand in a
// path.
const text::Regex& path_pattern() {
    static const text::Regex pattern = text::Regex::compile(
        R"(([Ff][Ii][Ll][Ee]:(?:[\\/]*[A-Za-z]\|)?[^\r\n"<>|*?]*))"
        R"(|(?:%[A-Za-z_]+%|[A-Za-z]:[\\/]|\\\\[^\\/\s"]+[\\/])[^\r\n"<>|*?]*)"
        R"(|(?<![\w/.:])(?:~|/(?:Users|Volumes|Applications|System|Library|private|tmp|opt|usr|etc|var))(?:/[^\r\n"<>|*?]*)?)");
    return pattern;
}

// The search restarts after each match, where the pattern cannot see the
// character before its start; a POSIX start there is checked by hand.
bool posix_start_allowed(std::string_view text, size_t offset) {
    if (offset == 0 || (text[offset] != '~' && text[offset] != '/')) {
        return true;
    }
    size_t begin = offset - 1;
    while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) {
        --begin;
    }
    const std::u32string before = text::to_u32(text.substr(begin, offset - begin));
    const char32_t c = before.empty() ? U' ' : before.back();
    return !(text::is_alnum(c) || c == U'_' || c == U'/' || c == U'.' || c == U':');
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// %XX escapes turned into their bytes, as a browser or Explorer reads them.
std::string percent_decoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
            hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return text::sanitize_utf8(out);
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The path that a file address names: file:///C:/x (also file:/C:/x,
// file://localhost/C:/x and the old C| form) is C:/x, file://server/share/x
// is \\server/share/x.
std::string address_path(std::string_view address) {
    std::string_view rest = address.substr(std::string_view("file:").size());
    std::string host;
    if (rest.size() >= 2 && is_separator(rest[0]) && is_separator(rest[1])) {
        rest.remove_prefix(2);
        const size_t end = std::min(rest.find_first_of("/\\"), rest.size());
        host = percent_decoded(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    std::string path = percent_decoded(rest);
    if (!host.empty() && text::to_lower(host) != "localhost") {
        return "\\\\" + host + path;
    }
    size_t start = 0;
    while (start < path.size() && is_separator(path[start])) {
        ++start;
    }
    const bool drive = start > 0 && path.size() > start + 1 &&
                       ((path[start] >= 'A' && path[start] <= 'Z') ||
                        (path[start] >= 'a' && path[start] <= 'z')) &&
                       (path[start + 1] == ':' || path[start + 1] == '|');
    if (!drive) {
        return path;
    }
    path = path.substr(start);
    path[1] = ':';
    return path;
}

// Steps before the path is put in its POSIX or Windows form.
std::string trimmed_and_expanded(std::string_view p) {
    return expand_vars(cleaned_path(p));
}

std::string normalised(const std::string& expanded) {
    if (is_posix(expanded)) {
        return text::to_lower(normalise_posix(expand_user(expanded)));
    }
    std::string out = normalise_windows(expanded);
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (out.size() == 2 && out[1] == ':' && is_letter(out[0])) {
        out += '\\';  // a bare drive means its root
    }
    return text::to_lower(out);
}

std::string_view mode_name(std::string_view mode) {
    return mode == kWrite ? kModeNames[1].name : kModeNames[0].name;
}

}  // namespace

bool is_posix(std::string_view p) {
    return !p.empty() && (p.front() == '/' || p.front() == '~');
}

std::string norm_path(std::string_view p) {
    return normalised(trimmed_and_expanded(p));
}

namespace {

// The mode of the longest rule that covers `target` (the first of equal
// length); `key` gives each path its comparison key, nullopt for a rule path
// that covers nothing.
template <typename Key>
std::optional<std::string_view> covering_mode(const std::string& target,
                                              const std::vector<FolderRule>& rules, Key key) {
    std::optional<std::string_view> best;
    size_t best_length = 0;
    for (const auto& rule : rules) {
        const std::optional<std::string> root = key(rule.path);
        if (!root) {
            continue;
        }
        const char separator = is_posix(*root) ? '/' : '\\';
        const std::string base = root->back() == separator ? *root : *root + separator;
        const bool covers = target == *root || target.starts_with(base);
        const size_t length = text::length(*root);
        if (covers && (!best || length > best_length)) {
            best = rule.mode == kWrite ? kWrite : kRead;
            best_length = length;
        }
    }
    return best;
}

std::optional<std::string> written_key(std::string_view p) {
    const std::string expanded = trimmed_and_expanded(p);
    if (expanded.empty()) {
        return std::nullopt;  // a blank or quotes-only path covers nothing
    }
    return normalised(expanded);
}

// The key of what the path names on the file system: links, junctions,
// short names, trailing dots and mapped drives resolved; nothing for a
// device or object-namespace path.
std::optional<std::string> resolved_key(std::string_view p) {
    std::string expanded = trimmed_and_expanded(p);
    if (expanded.empty()) {
        return std::nullopt;
    }
    if (is_posix(expanded)) {
        expanded = expand_user(expanded);
    }
    const std::optional<std::string> resolved = platform::resolved_path(expanded);
    return resolved ? std::optional<std::string>(normalised(*resolved)) : std::nullopt;
}

}  // namespace

std::optional<std::string_view> mode_for(std::string_view path,
                                         const std::vector<FolderRule>& rules) {
    // A path is granted only what both its spelling and what it names on the
    // file system are granted: writing a path another way gains nothing.
    // The spelling first: a path no rule covers is not looked up on disk
    // (nor, for a network path, on another machine).
    const std::optional<std::string_view> written =
        covering_mode(norm_path(path), rules, written_key);
    if (!written) {
        return std::nullopt;
    }
    const std::optional<std::string> resolved = resolved_key(path);
    if (!resolved) {
        return std::nullopt;
    }
    const std::optional<std::string_view> actual = covering_mode(*resolved, rules, resolved_key);
    if (!actual) {
        return std::nullopt;
    }
    return *written == kWrite && *actual == kWrite ? kWrite : kRead;
}

std::vector<std::string> paths_in(std::string_view text) {
    std::vector<std::string> paths;
    size_t offset = 0;
    while (offset < text.size()) {
        const auto match = path_pattern().search_match(text.substr(offset));
        if (!match) {
            break;
        }
        if (match->whole().byte_begin == 0 && !posix_start_allowed(text, offset)) {
            ++offset;  // "~" or "/": one byte
            continue;
        }
        std::string found =
            match->groups[1].matched ? address_path(match->str()) : match->str();
        const size_t end = found.find_last_not_of(" .,;:)");
        found.resize(end == std::string::npos ? 0 : end + 1);
        if (text::length(found) >= 3) {
            paths.push_back(std::move(found));
        }
        const auto& whole = match->whole();
        offset += std::max(whole.byte_end, whole.byte_begin + 1);
    }
    return paths;
}

namespace {

bool is_drive_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool has_drive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && is_drive_letter(p[0]);
}

// A drive and its root, or two separators (a network or device name).
bool is_full_path(std::string_view p) {
    return (has_drive(p) && p.size() >= 3 && is_separator(p[2])) ||
           (p.size() >= 2 && is_separator(p[0]) && is_separator(p[1]));
}

// The prefix that a root-relative name keeps: "D:" or "\\server\share".
std::string_view root_of(std::string_view folder) {
    if (has_drive(folder)) {
        return folder.substr(0, 2);
    }
    const size_t server_end = folder.find_first_of("\\/", 2);
    if (server_end == std::string_view::npos) {
        return folder;
    }
    const size_t share_end = folder.find_first_of("\\/", server_end + 1);
    return folder.substr(0, share_end == std::string_view::npos ? folder.size() : share_end);
}

}  // namespace

TypedName typed_name_kind(std::string_view name) {
    const std::string n = cleaned_path(name);
    if (is_full_path(n) || text::to_lower(n.substr(0, 5)) == "file:") {
        return TypedName::FullPath;
    }
    const bool relative = has_drive(n) || n == "." || n == ".." ||
                          n.find_first_of("\\/%") != std::string::npos;
    return relative ? TypedName::Relative : TypedName::Plain;
}

std::optional<std::string> typed_in(std::string_view name, std::string_view folder) {
    // The dialog expands environment references before it looks.
    const std::string n = trimmed_and_expanded(name);
    if (is_full_path(n)) {
        return normalise_windows(n);
    }
    if (!is_full_path(folder) || is_posix(folder)) {
        return std::nullopt;  // a virtual place, or no folder at all
    }
    const std::string base(folder);
    if (!n.empty() && is_separator(n[0])) {
        return normalise_windows(std::string(root_of(base)) + n);
    }
    if (has_drive(n)) {
        if (!has_drive(base) || text::to_lower(n.substr(0, 1)) != text::to_lower(base.substr(0, 1))) {
            return std::nullopt;
        }
        return normalise_windows(base + "\\" + n.substr(2));
    }
    return normalise_windows(base + "\\" + n);
}

std::string describe(const std::vector<FolderRule>& rules) {
    if (rules.empty()) {
        return "không có";
    }
    std::string out;
    for (const auto& rule : rules) {
        if (!out.empty()) {
            out += ", ";
        }
        out += rule.path + " (" + std::string(mode_name(rule.mode)) + ")";
    }
    return out;
}

}  // namespace hdb::folders
