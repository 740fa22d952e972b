#include "desk/window_actions.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "gate/focus.h"
#include "gate/guard.h"
#include "gate/stop_gate.h"
#include "layout/foreground.h"
#include "layout/split.h"
#include "layout/windows.h"
#include "mcp/result.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/window_system.h"
#include "text/trim.h"

namespace hdb::server {

namespace {

// Seconds the switched-to window is given before its title is read.
constexpr double kSettlePause = 0.3;

bool blank(std::string_view title) {
    return text::trim(title).empty();
}

// The front-most visible window whose title is not blank and holds `name`
// (both lower-cased); cloaked windows count.
std::optional<platform::WindowInfo> find_titled(const std::string& name) {
    const std::string query = text::to_lower(name);
    for (platform::WindowInfo& w : platform::top_windows()) {
        if (w.visible && !blank(w.title) &&
            text::to_lower(w.title).find(query) != std::string::npos) {
            return std::move(w);
        }
    }
    return std::nullopt;
}

mcp::ToolError not_found(const std::string& name) {
    return mcp::ToolError("Không tìm thấy cửa sổ có tên chứa '" + name +
                          "'. Gọi action list_windows để xem danh sách.");
}

}  // namespace

std::string windows(const std::string& focus, bool arrange) {
    std::vector<std::string> lines;
    if (!focus.empty()) {
        lines.push_back(focus_window(focus));
    }
    if (arrange) {
        lines.push_back(
            arrange_side_by_side(focus.empty() ? std::nullopt : std::optional<std::string>(focus)));
    }
    if (lines.empty()) {
        return list_windows();
    }
    return text::join(lines, "\n");
}

std::string list_windows() {
    check_stop();
    std::string out;
    std::unordered_set<std::string_view> seen;
    const std::vector<platform::WindowInfo> all = platform::top_windows();
    for (const platform::WindowInfo& w : all) {
        if (blank(w.title) || !w.visible || layout::win_cloaked(w.handle) ||
            !seen.insert(w.title).second) {
            continue;
        }
        if (!out.empty()) {
            out += '\n';
        }
        out += w.title;
    }
    return out.empty() ? "Không có cửa sổ nào." : out;
}

std::string focus_window(const std::string& name) {
    guard("focus_window", "Chuyển sang cửa sổ '" + name + "'");
    const std::optional<platform::WindowInfo> found = find_titled(name);
    if (!found) {
        throw not_found(name);
    }
    const platform::WindowHandle h = found->handle;
    if (platform::window_state(h) == platform::WindowState::Minimized) {
        platform::restore_window(h);
    }
    if (!layout::win_bring_to_front(h)) {
        mark_focus_lost();
        throw mcp::ToolError("Windows không cho đưa '" + layout::win_title(h) +
                             "' lên trước. Hãy click vào cửa sổ đó (dùng click) rồi thử lại. " +
                             admin_hint());
    }
    platform::clock().sleep(kSettlePause);
    return with_layout("Đã chuyển sang: " + layout::win_title(h), h);
}

std::string arrange_side_by_side(const std::optional<std::string>& window) {
    guard("arrange_side_by_side", "Chia màn hình: phần mềm một bên, Claude một bên");
    platform::WindowHandle target = 0;
    if (window && !window->empty()) {
        const std::optional<platform::WindowInfo> found = find_titled(*window);
        if (!found) {
            throw not_found(*window);
        }
        target = found->handle;
    }
    return layout::arrange(target);
}

std::string with_layout(const std::string& msg, platform::WindowHandle target) {
    const std::string note = layout::auto_arrange(target);
    return note.empty() ? msg : msg + "\n" + note;
}

const Action& actions::windows() {
    static const Action action{
        .name = "windows",
        .params = {optional("focus", Type::text(), ""),
                   optional("arrange", Type::boolean(), false)},
        .run =
            [](const Args& a) {
                return text_result(server::windows(a.text("focus"), a.boolean("arrange")));
            },
        // Listing passes the stop gate, focusing and arranging the guard.
        .gate = Gate::InHandler,
        .read_after = true,
    };
    return action;
}

const Action& actions::list_windows() {
    static const Action action{
        .name = "list_windows",
        .params = {},
        .run = [](const Args&) { return text_result(server::windows()); },
        .gate = Gate::InHandler,
    };
    return action;
}

const Action& actions::focus_window() {
    static const Action action{
        .name = "focus_window",
        .params = {required("name", Type::text())},
        .run = [](const Args& a) { return text_result(server::focus_window(a.text("name"))); },
        .gate = Gate::InHandler,
    };
    return action;
}

const Action& actions::arrange_side_by_side() {
    static const Action action{
        .name = "arrange_side_by_side",
        .params = {optional("window", Type::or_null(Type::text()), nullptr)},
        .run =
            [](const Args& a) {
                return text_result(server::arrange_side_by_side(a.opt_text("window")));
            },
        .gate = Gate::InHandler,
    };
    return action;
}

}  // namespace hdb::server
