// Window queries and the choice of the work window.
#include "layout/windows.h"

#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/window_system.h"
#include "text/regex.h"
#include "text/trim.h"

namespace hdb::layout {

namespace {

// Smallest window the list offers (both inclusive).
constexpr int kListMinWidth = 200;
constexpr int kListMinHeight = 150;
// A work window must be larger than this in both directions.
constexpr int kWorkWindowMinSide = 50;

// The file-name part of a path (after its last backslash or slash), lower case.
std::string file_name_lower(std::string_view path) {
    return text::to_lower(platform::file_name(path));
}

// Claude Desktop's installation folders: the Squirrel installer's
// AnthropicClaude, a per-user Programs\Claude, or an MSIX package folder.
const text::Regex& claude_path() {
    static const text::Regex pattern = text::Regex::compile(
        R"((\\AnthropicClaude\\|\\Programs\\Claude\\|\\WindowsApps\\(Claude|AnthropicPBC|Anthropic)[^\\]*\\))",
        text::Flags::IgnoreCase);
    return pattern;
}

bool listed(const platform::WindowInfo& w) {
    return w.visible && w.owner == 0 && (w.ex_style & platform::kExStyleToolWindow) == 0 &&
           !text::trim(w.title).empty() && !w.cloaked && w.rect.width() >= kListMinWidth &&
           w.rect.height() >= kListMinHeight;
}

}  // namespace

void ensure_dpi_aware() {
    platform::make_process_dpi_aware();
}

std::string win_exe(WindowHandle hwnd) {
    ensure_dpi_aware();
    const uint32_t pid = platform::window_pid(hwnd);
    return pid == 0 ? std::string() : platform::process_image_path(pid);
}

uint32_t win_pid(WindowHandle hwnd) {
    ensure_dpi_aware();
    return platform::window_pid(hwnd);
}

std::string win_title(WindowHandle hwnd) {
    ensure_dpi_aware();
    return platform::window_title(hwnd);
}

platform::Rect win_rect(WindowHandle hwnd) {
    ensure_dpi_aware();
    return platform::window_rect(hwnd).value_or(platform::Rect{});
}

bool win_cloaked(WindowHandle hwnd) {
    ensure_dpi_aware();
    return platform::window_cloaked(hwnd);
}

std::vector<WindowHandle> win_top_windows() {
    ensure_dpi_aware();
    std::vector<WindowHandle> list;
    for (const platform::WindowInfo& w : platform::top_windows()) {
        if (listed(w)) {
            list.push_back(w.handle);
        }
    }
    return list;
}

bool is_claude_path(std::string_view exe) {
    if (exe.empty() || file_name_lower(exe) != "claude.exe") {
        return false;
    }
    try {
        return claude_path().search(exe);
    } catch (const text::RegexError&) {
        return false;  // a path too long to search is no installation path
    }
}

bool win_is_claude(WindowHandle hwnd, std::optional<std::string_view> exe) {
    return exe ? is_claude_path(*exe) : is_claude_path(win_exe(hwnd));
}

bool win_is_ours(WindowHandle hwnd, std::optional<std::string_view> exe) {
    return win_pid(hwnd) == platform::current_pid() ||
           file_name_lower(exe ? std::string(*exe) : win_exe(hwnd))
               .starts_with("halvenordeskbridge");
}

bool win_skip(WindowHandle hwnd) {
    const std::string full = win_exe(hwnd);
    if (win_is_ours(hwnd, full)) {
        return true;
    }
    const std::string name = file_name_lower(full);
    if (name == "explorer.exe") {
        const std::string title = win_title(hwnd);
        if (title.empty() || title == "Program Manager") {
            return true;  // the desktop itself
        }
    }
    return win_is_claude(hwnd, full);
}

WindowHandle win_work_window() {
    ensure_dpi_aware();
    const WindowHandle fg = platform::foreground_window();
    if (fg != 0 && !win_skip(fg)) {
        return fg;
    }
    for (WindowHandle hwnd : win_top_windows()) {
        if (!win_skip(hwnd)) {
            return hwnd;
        }
    }
    return 0;
}

std::optional<WorkWindow> work_window() {
    try {
        const WindowHandle h = win_work_window();
        if (h == 0) {
            return std::nullopt;
        }
        const platform::Rect r = win_rect(h);
        if (r.width() <= kWorkWindowMinSide || r.height() <= kWorkWindowMinSide) {
            return std::nullopt;
        }
        return WorkWindow{r.left, r.top, r.width(), r.height(), win_title(h)};
    } catch (...) {
        return std::nullopt;  // callers read none as "no usable work window"
    }
}

json::Object to_record(const WorkWindow& window) {
    return json::Object{{{"left", window.left},
                         {"top", window.top},
                         {"width", window.width},
                         {"height", window.height},
                         {"title", window.title}}};
}

}  // namespace hdb::layout
