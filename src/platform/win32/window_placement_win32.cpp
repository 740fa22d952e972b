// Restoring, activating, placing and measuring top-level windows.
#include <windows.h>

#include "platform/window_system.h"
#include "window_handle_win32.h"

namespace hdb::platform {

namespace {

// Joins this thread's input to another thread's for as long as it lives:
// the system lets a thread that shares the foreground thread's input change
// the foreground window.
class InputAttachment {
  public:
    InputAttachment(DWORD self, DWORD other)
        : self_(self),
          other_(other),
          attached_(other != 0 && other != self && AttachThreadInput(self, other, TRUE)) {}
    ~InputAttachment() {
        if (attached_) {
            AttachThreadInput(self_, other_, FALSE);
        }
    }
    InputAttachment(const InputAttachment&) = delete;
    InputAttachment& operator=(const InputAttachment&) = delete;

  private:
    DWORD self_;
    DWORD other_;
    bool attached_;
};

// How long a window may take to answer WM_GETMINMAXINFO before it counts as hung.
constexpr UINT kMinMaxAnswerMs = 500;

}  // namespace

bool restore_window(WindowHandle window) {
    if (!window_exists(window)) {
        return false;
    }
    ShowWindow(to_hwnd(window), SW_RESTORE);
    return true;
}

bool bring_to_front(WindowHandle window) {
    if (!window_exists(window)) {
        return false;
    }
    const HWND hwnd = to_hwnd(window);
    if (IsIconic(hwnd)) {
        ShowWindow(hwnd, SW_RESTORE);
    }
    const HWND foreground = GetForegroundWindow();
    const DWORD foreground_thread =
        foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    {
        const InputAttachment attached(GetCurrentThreadId(), foreground_thread);
        BringWindowToTop(hwnd);
        SetForegroundWindow(hwnd);
    }
    return GetForegroundWindow() == hwnd;
}

bool set_window_rect(WindowHandle window, const Rect& rect) {
    make_process_dpi_aware();
    if (window == 0) {
        return false;
    }
    return SetWindowPos(to_hwnd(window), nullptr, rect.left, rect.top, rect.width(), rect.height(),
                        SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

std::optional<Size> min_track_size(WindowHandle window) {
    make_process_dpi_aware();
    if (!window_exists(window)) {
        return std::nullopt;
    }
    // Filled in with the system's defaults first, as the system itself does
    // before it asks; a window that does not care leaves them.
    MINMAXINFO info{};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    info.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(to_hwnd(window), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, kMinMaxAnswerMs, &answer)) {
        return std::nullopt;
    }
    return Size{info.ptMinTrackSize.x, info.ptMinTrackSize.y};
}

std::optional<Monitor> window_monitor(WindowHandle window) {
    if (!window_exists(window)) {
        return std::nullopt;
    }
    const std::vector<Monitor> all = monitors();
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromWindow(to_hwnd(window), MONITOR_DEFAULTTONEAREST), &info)) {
        return std::nullopt;
    }
    const Rect bounds = to_rect(info.rcMonitor);
    for (const Monitor& monitor : all) {
        if (monitor.bounds == bounds) {
            return monitor;
        }
    }
    // A monitor that came between the two readings: known, but not numbered.
    return Monitor{0, bounds, to_rect(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0};
}

}  // namespace hdb::platform
