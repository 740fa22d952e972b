#include "gate/input_policy.h"

#include <algorithm>

#include <map>
#include <mutex>

#include "apps/rules.h"
#include "core/action_log.h"
#include "gate/chords.h"
#include "gate/folder_limits.h"
#include "layout/windows.h"
#include "mcp/result.h"
#include "platform/clock.h"
#include "platform/window_system.h"
#include "system/system.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::server {

namespace {

// Installer name (lower case) -> until when its windows may be operated.
// Written by the software action; entries are never removed.
struct Installers {
    std::mutex lock;
    std::map<std::string, double, std::less<>> until;
};

Installers& installers() {
    static Installers state;
    return state;
}

// The programs that run installers, which the launcher names as such.
bool is_installer_host(std::string_view name) {
    return name == "msiexec" || name == "appinstaller" || name == "installer" || name == "explorer";
}

// "is-" then letters or digits, then ".tmp": Inno Setup's unpacked setup.
bool is_inno_temp(std::string_view stem) {
    constexpr std::string_view kHead = "is-";
    constexpr std::string_view kTail = ".tmp";
    if (stem.size() <= kHead.size() + kTail.size() || !stem.starts_with(kHead) ||
        !stem.ends_with(kTail)) {
        return false;
    }
    for (char c : stem.substr(kHead.size(), stem.size() - kHead.size() - kTail.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// The windows an input reaches: the ones under its points (a click's, a
// scroll's, every point of a drag, where its button goes down and up), and
// the one in front when there are none or when keys go with them (held
// down before a click, they reach that window first).
std::vector<platform::WindowHandle> reached_windows(const Input& input) {
    std::vector<platform::Point> points = input.path;
    if (input.point) {
        points.push_back(*input.point);
    }
    std::vector<platform::WindowHandle> reached;
    if (points.empty() || !input.keys.empty() || !input.text.empty()) {
        reached.push_back(platform::foreground_window());
    }
    for (const platform::Point& p : points) {
        if (const platform::WindowHandle hit = platform::window_from_point(p); hit != 0) {
            reached.push_back(platform::root_window(hit));
        }
    }
    // A stroke's points mostly lie on one window: each is judged once.
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    return reached;
}

[[noreturn]] void refuse_logged(const std::string& description, const std::string& message) {
    log_action("system_limit", {{"description", description}, {"result", "blocked"}});
    throw mcp::ToolError(message);
}

}  // namespace

std::string full_access_msg(std::string_view what) {
    return std::string(what) +
           ": Claude chỉ được dùng khi người dùng bật \"Toàn quyền\" trong Halvenor Deskbridge "
           "\u203A Cài đặt (cài phần mềm, đổi cài đặt máy, chạy lệnh). Không tự tìm cách khác; "
           "hỏi người dùng.";
}

std::string not_allowed_msg(std::string_view what, const settings::Settings& s) {
    std::string listed = text::join(s.allowed_apps, ", ");
    if (listed.empty()) {
        listed = "chưa chọn phần mềm nào";
    }
    return std::string(what) + " không nằm trong các phần mềm người dùng cho phép (" + listed +
           "). Không được tự làm cách khác. Nếu cần, nhờ người dùng tích thêm phần mềm này "
           "trong Halvenor Deskbridge \u203A Cài đặt \u203A Phần mềm Claude được dùng.";
}

bool installer_ok(std::string_view stem) {
    Installers& state = installers();
    const std::lock_guard hold(state.lock);
    const double now = platform::clock().wall();
    bool any_fresh = false;
    for (const auto& [name, until] : state.until) {
        any_fresh = any_fresh || until > now;
    }
    if (!any_fresh || stem.find("unins") != std::string_view::npos) {
        return false;  // "uninstall" contains "unins"
    }
    if (state.until.contains(stem) || stem == "msiexec" || stem == "appinstaller" ||
        stem == "installer") {
        return true;
    }
    for (const auto& [name, until] : state.until) {
        if (stem == name + ".tmp") {
            return true;
        }
    }
    return is_inno_temp(stem);
}

bool allow_installer(const std::string& name) {
    const std::string key = text::to_lower(name);
    if (system::is_system_tool(key) && !is_installer_host(key)) {
        return false;  // a file called cmd.exe must not unlock the command line
    }
    Installers& state = installers();
    const std::lock_guard hold(state.lock);
    state.until[key] = platform::clock().wall() + kInstallerAllowance;
    return true;
}

void reset_installers() {
    Installers& state = installers();
    const std::lock_guard hold(state.lock);
    state.until.clear();
}

void check_allowed_app(const Input& input) {
    // The control panel is the user's: its switches and its emergency stop
    // are never the AI's to press, whichever window the AI works in.
    for (const platform::WindowHandle reached : reached_windows(input)) {
        if (reached != 0 && layout::win_is_ours(reached)) {
            const std::string panel = layout::win_title(reached);
            refuse_logged("Bảng điều khiển '" + panel + "'",
                          "'" + panel +
                              "' là bảng điều khiển Halvenor Deskbridge của người dùng: Claude "
                              "không bao giờ được thao tác ở đây. Hãy nhờ người dùng tự làm.");
        }
    }
    const settings::Settings s = settings::Settings::load();
    const platform::WindowHandle work = layout::win_work_window();
    const std::string title = work != 0 ? layout::win_title(work) : "";
    const std::string image = work != 0 ? layout::win_exe(work) : "";
    const std::string stem = image.empty() ? text::to_lower(title) : apps::path_stem(image);

    if (system::is_blocked_window(title, stem)) {
        refuse_logged("Cửa sổ bảo mật / tài khoản '" + title + "'",
                      "'" + title +
                          "' là cài đặt bảo mật / tài khoản / ổ đĩa của máy: Claude không bao "
                          "giờ được thao tác ở đây. Hãy nhờ người dùng tự làm.");
    }
    if (!s.full_access && system::is_system_exe(stem) && !installer_ok(stem)) {
        refuse_logged(
            "Phần mềm hệ thống '" + title + "'",
            full_access_msg("'" + title + "' là phần mềm hệ thống / cài đặt / dòng lệnh"));
    }
    if (!s.full_access && !input.keys.empty()) {
        static const ChordTable run_and_system_menu = {{"win", "r"}, {"win", "x"}};
        if (holds_any(gate_chord(input.keys), run_and_system_menu)) {
            throw mcp::ToolError(full_access_msg("Hộp thoại Run / menu hệ thống"));
        }
    }
    if (!input.text.empty()) {
        if (const auto match = system::hard_blocked(input.text)) {
            refuse_logged("Chữ bị chặn: " + text::cut(*match, 60),
                          "Không được gõ '" + *match +
                              "': việc này luôn bị chặn (xoá / định dạng ổ đĩa, tắt bảo mật, đổi "
                              "mật khẩu, tải và chạy mã, tắt máy).");
        }
    }
    check_folders(input);
    if (!s.limit_apps || apps::is_allowed(s.allowed_apps, s.allowed_exes, title, image)) {
        return;
    }
    throw mcp::ToolError(not_allowed_msg("Cửa sổ đang làm ('" + title + "')", s));
}

void check_open_allowed(const std::string& name) {
    const settings::Settings s = settings::Settings::load();
    if (!s.limit_apps || apps::open_allowed(s.allowed_apps, name)) {
        return;
    }
    log_action("open_app", {{"description", "Mở phần mềm '" + name + "'"}, {"result", "blocked"}});
    throw mcp::ToolError(not_allowed_msg("Phần mềm '" + name + "'", s));
}

}  // namespace hdb::server
