#include "gate/current_folder.h"

#include <exception>
#include <filesystem>

#include "folders/folders.h"
#include "gate/focus.h"
#include "layout/windows.h"
#include "platform/paths.h"
#include "platform/window_system.h"
#include "text/regex.h"
#include "text/trim.h"
#include "uia/readers.h"

namespace hdb::server {

namespace {

bool is_explorer_class(const std::string& cls) {
    return cls == "CabinetWClass" || cls == "ExploreWClass";
}

// Whether a dialog title names the pattern's kind. A title that defeats the
// search counts as naming it, so that the stricter reading applies.
bool title_says(const text::Regex& pattern, const std::string& title) {
    try {
        return pattern.search(title);
    } catch (const text::RegexTooComplex&) {
        return true;
    }
}

std::string dialog_kind(const std::string& title) {
    static const text::Regex save =
        text::Regex::compile("save|lưu|luu|export|xuất|xuat", text::Flags::IgnoreCase);
    static const text::Regex open =
        text::Regex::compile("open|mở|mo |browse|chọn|chon|select|import", text::Flags::IgnoreCase);
    if (title_says(save, title)) {
        return "save";
    }
    return title_says(open, title) ? "open" : "";
}

// What the shell reports for an Explorer window, else its address bar.
std::optional<std::string> shown_folder(platform::WindowHandle window, bool explorer) {
    if (explorer) {
        const std::optional<std::string> path =
            uia::explorer_path(window, layout::win_title(window));
        if (path && !path->empty()) {
            return path;
        }
    }
    return uia::address(window);
}

bool is_separator(char c, bool posix) {
    return c == '/' || (!posix && c == '\\');
}

// The directory part of a path: POSIX rules for "/..." and "~...", else
// Windows rules (a drive or share stays whole, a root keeps its separator).
std::string directory_part(const std::string& p) {
    const bool posix = folders::is_posix(p);
    size_t drive = 0;
    if (!posix && p.size() >= 2 && p[1] == ':') {
        drive = 2;
    } else if (!posix && p.size() >= 2 && is_separator(p[0], false) && is_separator(p[1], false)) {
        const size_t server_end = p.find_first_of("\\/", 2);
        const size_t share_end = server_end == std::string::npos
                                     ? std::string::npos
                                     : p.find_first_of("\\/", server_end + 1);
        drive = share_end == std::string::npos ? p.size() : share_end;
    }
    std::string rest = p.substr(drive);
    size_t last = std::string::npos;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (is_separator(rest[i], posix)) {
            last = i;
        }
    }
    std::string head = last == std::string::npos ? "" : rest.substr(0, last + 1);
    size_t keep = head.size();
    while (keep > 0 && is_separator(head[keep - 1], posix)) {
        --keep;
    }
    if (keep > 0) {
        head.resize(keep);
    }
    return p.substr(0, drive) + head;
}

}  // namespace

FolderView current_folder() {
    const platform::WindowHandle work = layout::win_work_window();
    if (work == 0) {
        return {};
    }
    const std::string cls = platform::window_class(work);
    const std::string title = layout::win_title(work);
    std::string kind;
    if (is_explorer_class(cls)) {
        kind = "explorer";
    } else if (cls == "#32770") {
        kind = dialog_kind(title);
    }
    if (kind.empty()) {
        return {};
    }
    return {shown_folder(work, kind == "explorer"), kind};
}

std::optional<std::string> active_doc_folder() {
    std::vector<std::string> paths;
    try {
        paths = folders::paths_in(active_window_title());
    } catch (const text::RegexTooComplex&) {
        return std::nullopt;  // unproven, so treated as a folder that cannot be saved to
    }
    if (paths.empty()) {
        return std::nullopt;
    }
    std::string p = text::trim(paths.front());
    const size_t first = p.find_first_not_of('"');
    const size_t last = p.find_last_not_of('"');
    p = first == std::string::npos ? "" : p.substr(first, last - first + 1);
    const std::string dir = directory_part(p);
    return dir.empty() ? p : dir;
}

PopupFolder explorer_popup_folder(std::optional<platform::Point> point) {
    if (!point) {
        return {};
    }
    try {
        const platform::WindowHandle hit = platform::window_from_point(*point);
        const platform::WindowHandle root = hit != 0 ? platform::root_window(hit) : 0;
        if (root == 0) {
            return {};
        }
        const std::string exe = layout::win_exe(root);
        if (text::to_lower(platform::file_name(exe)) != "explorer.exe") {
            return {};
        }
        for (platform::WindowHandle window : layout::win_top_windows()) {
            if (is_explorer_class(platform::window_class(window))) {
                return {true, shown_folder(window, true)};
            }
        }
        return {true, std::nullopt};
    } catch (const std::exception&) {
        return {true, std::nullopt};
    }
}

}  // namespace hdb::server
