#include "gate/focus.h"

#include <array>
#include <atomic>
#include <exception>

#include "layout/foreground.h"
#include "layout/windows.h"
#include "mcp/result.h"
#include "platform/clock.h"
#include "platform/window_system.h"

namespace hdb::server {

namespace {

std::atomic<bool> focus_uncertain{false};

// File Explorer, the desktop, and standard dialog boxes (open and save too).
constexpr std::array<std::string_view, 5> kFileWindowClasses = {
    "CabinetWClass", "ExploreWClass", "Progman", "WorkerW", "#32770",
};

}  // namespace

bool elevated() {
    return elevation::is_elevated();
}

std::string admin_hint() {
    return elevated() ? "" : std::string(kAdminHint);
}

void guard_focus_known() {
    if (elevation::foreground_is_elevated()) {
        throw mcp::ToolError(
            "Cửa sổ đang ở trước chạy quyền quản trị nên Windows chặn phím, không gõ. " +
            std::string(kAdminHint));
    }
    if (focus_uncertain) {
        throw mcp::ToolError(
            "Chưa rõ cửa sổ nào đang ở trước (lần mở phần mềm vừa rồi bị từ chối hoặc chưa hiện "
            "cửa sổ), nên không gõ phím để tránh lọt vào nhầm cửa sổ. Hãy dùng windows() xem "
            "đang mở gì, rồi bấm vào cửa sổ cần làm (click / click_text) hoặc mở lại phần mềm, "
            "sau đó thao tác lại.");
    }
}

void mark_focus_lost() {
    focus_uncertain = true;
}

void mark_focus_ok() {
    focus_uncertain = false;
}

void ensure_work_focus() {
    try {
        const platform::WindowHandle front = platform::foreground_window();
        if (front == 0 || !layout::win_is_claude(front)) {
            return;
        }
        const platform::WindowHandle work = layout::win_work_window();
        if (work != 0) {
            layout::win_bring_to_front(work);
            platform::clock().sleep(0.15);
        }
    } catch (const std::exception&) {
        // Typing then goes to whatever is in front, and the input policy
        // judges that window.
    }
}

bool in_file_window() {
    try {
        platform::WindowHandle window = layout::win_work_window();
        if (window == 0) {
            window = platform::foreground_window();
        }
        const std::string cls = window != 0 ? platform::window_class(window) : "";
        for (std::string_view file_class : kFileWindowClasses) {
            if (cls == file_class) {
                return true;
            }
        }
    } catch (const std::exception&) {
    }
    return false;
}

std::string active_window_title() {
    const platform::WindowHandle work = layout::win_work_window();
    return work != 0 ? layout::win_title(work) : "";
}

}  // namespace hdb::server
