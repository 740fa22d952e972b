#pragma once
// The top-level windows of the desktop as the server sees them: queries on
// one window, the list of real application windows, recognition of the AI
// client's chat window (Claude Desktop) and the choice of the work window,
// the application window that the AI is working in.
//
// Every call reads the live desktop; only the one-time set-up is remembered.
// All functions may be called from several threads at once and never throw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "platform/geometry.h"

namespace hdb::layout {

using platform::WindowHandle;  // 0 means no window

// The one-time set-up that every desktop operation calls first: asks once
// per process for per-monitor DPI awareness, so that rectangles, monitor
// areas and pointer positions are physical pixels. Later calls do nothing.
void ensure_dpi_aware();

// Full Win32 path of the image of the process that owns the window; "" when
// it cannot be read.
std::string win_exe(WindowHandle hwnd);
// Id of the process that owns the window; 0 for a handle that names none.
uint32_t win_pid(WindowHandle hwnd);
// The window text; "" when the window has none or does not exist.
std::string win_title(WindowHandle hwnd);
// The outer window rectangle; all 0 when the window does not exist.
platform::Rect win_rect(WindowHandle hwnd);
// Whether the shell cloaks the window (another virtual desktop, ...).
bool win_cloaked(WindowHandle hwnd);

// The application windows, front to back: visible, unowned, not tool
// windows, with a title that is not blank, not cloaked, at least 200 x 150.
std::vector<WindowHandle> win_top_windows();

// Whether an executable path is Claude Desktop's: the file claude.exe inside
// an AnthropicClaude folder, a Programs\Claude folder or a Claude/Anthropic
// package folder under WindowsApps. "" gives false.
bool is_claude_path(std::string_view exe);
// Whether the window belongs to Claude Desktop. A caller that already holds
// the window's image path passes it as `exe` ("" counts as given).
bool win_is_claude(WindowHandle hwnd, std::optional<std::string_view> exe = std::nullopt);
// This program's own windows: this process's, and any window of the
// program's executables (the control panel's). A caller that already holds
// the window's image path passes it as `exe`.
bool win_is_ours(WindowHandle hwnd, std::optional<std::string_view> exe = std::nullopt);
// Windows that are never the work window: our own, the desktop itself and
// Claude Desktop.
bool win_skip(WindowHandle hwnd);

// The work window: the foreground window unless it is skipped, else the
// frontmost listed window that is not skipped; 0 when there is none.
WindowHandle win_work_window();

struct WorkWindow {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string title;
    bool operator==(const WorkWindow&) const = default;
};

// The work window's position and title, or nullopt when there is no work
// window or it is 50 pixels or less in either direction.
std::optional<WorkWindow> work_window();

// The record as the AI sees it: "left", "top", "width", "height", "title".
json::Object to_record(const WorkWindow& window);

}  // namespace hdb::layout
