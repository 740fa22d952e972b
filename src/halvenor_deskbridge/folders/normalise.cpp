#include "folders/path_forms.h"

#include <vector>

namespace hdb::folders {

namespace {

std::vector<std::string_view> split(std::string_view path, char separator) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(separator, start), path.size());
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// Drops "." and empty segments and resolves "..": against the segment
// before it, dropped when `rooted` and nothing is left to climb, else kept.
std::string resolve(std::string_view rest, char separator, bool rooted) {
    std::vector<std::string_view> kept;
    for (std::string_view segment : split(rest, separator)) {
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment != "..") {
            kept.push_back(segment);
        } else if (!kept.empty() && kept.back() != "..") {
            kept.pop_back();
        } else if (!rooted) {
            kept.push_back(segment);
        }
    }
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += kept[i];
    }
    return out;
}

size_t leading(std::string_view path, char c) {
    size_t n = 0;
    while (n < path.size() && path[n] == c) {
        ++n;
    }
    return n;
}

// The drive or network share at the start of a path that uses "\" only.
size_t drive_length(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        return 2;
    }
    if (path.substr(0, 2) == "\\\\") {
        const size_t server_end = path.find('\\', 2);
        if (server_end == std::string_view::npos) {
            return path.size();
        }
        const size_t share_end = path.find('\\', server_end + 1);
        return share_end == std::string_view::npos ? path.size() : share_end;
    }
    return 0;
}

}  // namespace

std::string normalise_posix(std::string_view path) {
    const size_t slashes = leading(path, '/');
    const std::string root = slashes == 2 ? "//" : slashes > 0 ? "/" : "";
    const std::string out = root + resolve(path.substr(slashes), '/', slashes > 0);
    return out.empty() ? "." : out;
}

std::string normalise_windows(std::string_view path) {
    std::string p(path);
    for (char& c : p) {
        if (c == '/') {
            c = '\\';
        }
    }
    const size_t drive = drive_length(p);
    const std::string_view after_drive = std::string_view(p).substr(drive);
    const size_t root = leading(after_drive, '\\');
    std::string out = p.substr(0, drive) + (root > 0 ? "\\" : "");
    out += resolve(after_drive.substr(root), '\\', root > 0);
    return out.empty() ? "." : out;
}

}  // namespace hdb::folders
