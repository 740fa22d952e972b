#pragma once
// Top-level windows, the foreground, placement and DPI awareness. Every call
// reads the live desktop; nothing is cached. Queries on a handle that names
// no window give empty values (0, "", nullopt), never an error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/screen.h"

namespace hdb::platform {

// Extended window style bits the callers test.
inline constexpr uint32_t kExStyleToolWindow = 0x80;  // WS_EX_TOOLWINDOW
inline constexpr uint32_t kExStyleTopmost = 0x8;      // WS_EX_TOPMOST

struct WindowInfo {
    WindowHandle handle = 0;
    std::string title;
    std::string class_name;
    uint32_t pid = 0;
    uint32_t thread_id = 0;
    bool visible = false;    // IsWindowVisible
    WindowHandle owner = 0;  // GetWindow(GW_OWNER)
    uint32_t ex_style = 0;   // GWL_EXSTYLE
    bool cloaked = false;    // DWMWA_CLOAKED non-zero
    Rect rect;               // GetWindowRect: outer rectangle
};

// Every top-level window (EnumWindows), front to back, unfiltered: callers
// apply their own visibility, owner, style, title and size tests.
std::vector<WindowInfo> top_windows();

WindowHandle foreground_window();
// The window at a screen point (WindowFromPoint), possibly a child window.
WindowHandle window_from_point(Point p);
// The top-level window that holds `window` (GetAncestor GA_ROOT); 0 for none.
WindowHandle root_window(WindowHandle window);
bool window_exists(WindowHandle window);  // IsWindow

std::string window_title(WindowHandle window);
std::string window_class(WindowHandle window);
std::optional<Rect> window_rect(WindowHandle window);
uint32_t window_pid(WindowHandle window);  // 0 for no window
// Whether the shell cloaks the window (DWMWA_CLOAKED non-zero); false when
// that cannot be read.
bool window_cloaked(WindowHandle window);

enum class WindowState { Normal, Minimized, Maximized };
WindowState window_state(WindowHandle window);

// ShowWindow with SW_RESTORE: a minimised or maximised window returns to its
// normal placement. True when the window exists.
bool restore_window(WindowHandle window);

// Makes `window` the foreground window: restores it when minimised, joins the
// input of the current foreground thread (AttachThreadInput) for the time of
// the request so that the system lets the change through, and brings it to
// the top. True when it is the foreground window afterwards.
bool bring_to_front(WindowHandle window);

// Gives the window this outer rectangle (SetWindowPos with SWP_NOZORDER |
// SWP_NOACTIVATE). True when the system accepted the request; the window may
// still enforce a minimum size, so measure it again with window_rect().
bool set_window_rect(WindowHandle window, const Rect& rect);

// The smallest size the window lets itself be given (WM_GETMINMAXINFO's
// ptMinTrackSize), when it can be learnt.
std::optional<Size> min_track_size(WindowHandle window);

// Asks, once per process, for per-monitor DPI awareness
// (SetProcessDpiAwareness(2), SetProcessDPIAware where that is missing), so
// that rectangles, the pointer and injected input are physical pixels. Later
// calls and a refusal change nothing.
void make_process_dpi_aware();

// GetDpiForSystem; 96 when it cannot be read.
int system_dpi();

// The monitor that holds the largest part of the window, or the nearest one
// (MonitorFromWindow with MONITOR_DEFAULTTONEAREST), with its work area.
std::optional<Monitor> window_monitor(WindowHandle window);

}  // namespace hdb::platform
