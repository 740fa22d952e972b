// Restoring, activating, placing and measuring top-level windows.
//
// The windows placed are mostly other programs'. A synchronous request to a
// window of another thread waits until that thread handles it, so a program
// that has stopped answering would hang the caller: such windows are asked
// whether they answer first, and then given the asynchronous forms of the
// requests, whose effect is read back.
#include <windows.h>

#include <chrono>
#include <thread>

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

// How long a window may take to answer a message before it counts as hung.
constexpr UINT kAnswerMs = 500;
// How long an asynchronous request to another thread's window may take to
// show its effect.
constexpr auto kEffectWait = std::chrono::milliseconds(1000);

bool of_this_thread(HWND hwnd) {
    return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

// Whether the window's thread handles messages: the system gives up at once
// on a thread it already counts as hung, otherwise after kAnswerMs.
bool answers(HWND hwnd) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMs,
                               &result) != 0;
}

// Polls `done` until it holds or kEffectWait has passed; its last answer.
template <typename Done>
bool effect_seen(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kEffectWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::optional<Rect> outer_rect(HWND hwnd) {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) {
        return std::nullopt;
    }
    return to_rect(r);
}

// Restores a minimised or maximised window of another thread and waits for it.
void restore_async(HWND hwnd) {
    if (IsIconic(hwnd) || IsZoomed(hwnd)) {
        ShowWindowAsync(hwnd, SW_RESTORE);
        effect_seen([hwnd] { return !IsIconic(hwnd) && !IsZoomed(hwnd); });
    }
}

}  // namespace

bool restore_window(WindowHandle window) {
    if (!window_exists(window)) {
        return false;
    }
    const HWND hwnd = to_hwnd(window);
    if (of_this_thread(hwnd)) {
        ShowWindow(hwnd, SW_RESTORE);
        return true;
    }
    if (!answers(hwnd)) {
        return false;
    }
    restore_async(hwnd);
    return true;
}

bool bring_to_front(WindowHandle window) {
    if (!window_exists(window)) {
        return false;
    }
    const HWND hwnd = to_hwnd(window);
    const bool mine = of_this_thread(hwnd);
    if (!mine && !answers(hwnd)) {
        return false;
    }
    if (IsIconic(hwnd)) {
        if (mine) {
            ShowWindow(hwnd, SW_RESTORE);
        } else {
            restore_async(hwnd);
        }
    }
    const HWND foreground = GetForegroundWindow();
    // A foreground program that stopped answering would hold us through the
    // shared input state: its input is then left alone.
    const DWORD foreground_thread =
        foreground != nullptr && (of_this_thread(foreground) || answers(foreground))
            ? GetWindowThreadProcessId(foreground, nullptr)
            : 0;
    {
        const InputAttachment attached(GetCurrentThreadId(), foreground_thread);
        // BringWindowToTop, without waiting for the window's thread.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | (mine ? 0 : SWP_ASYNCWINDOWPOS));
        SetForegroundWindow(hwnd);
    }
    return GetForegroundWindow() == hwnd;
}

bool set_window_rect(WindowHandle window, const Rect& rect) {
    make_process_dpi_aware();
    if (window == 0) {
        return false;
    }
    const HWND hwnd = to_hwnd(window);
    constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!IsWindow(hwnd) || of_this_thread(hwnd)) {
        return SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.width(), rect.height(),
                            kFlags) != FALSE;
    }
    const std::optional<Rect> before = outer_rect(hwnd);
    if (!before || !answers(hwnd) ||
        !SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.width(), rect.height(),
                      kFlags | SWP_ASYNCWINDOWPOS)) {
        return false;
    }
    // The window's own thread carries the request out. It may keep a size
    // of its own (a minimum width): a window that moved at all took the
    // request, one that stayed where it was refused it.
    if (effect_seen([&] { return outer_rect(hwnd) == rect; })) {
        return true;
    }
    const std::optional<Rect> after = outer_rect(hwnd);
    return after.has_value() && after != before;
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
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMs, &answer)) {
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
