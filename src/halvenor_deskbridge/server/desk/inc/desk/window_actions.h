#pragma once
// The window actions: list the open windows, bring one to the front, and
// place one beside the AI client's window (split screen).
#include <optional>
#include <string>

#include "core/action.h"
#include "platform/geometry.h"

namespace hdb::server {

// The action "windows": with `focus`, focus_window of it; with `arrange`,
// arrange_side_by_side of `focus` (the work window when `focus` is empty);
// their texts joined by line feeds. With neither, list_windows.
std::string windows(const std::string& focus = "", bool arrange = false);

// The visible, non-cloaked top-level windows with a title that is not
// blank, front to back, each title once and as the window reports it, one
// per line; "Không có cửa sổ nào." when there is none. Only the stop gate.
std::string list_windows();

// Brings the front-most window whose title holds `name` (any case) to the
// front, after the guard. Refuses when there is none or Windows refuses
// the switch (which also marks the focus uncertain).
std::string focus_window(const std::string& name);

// Places the front-most window whose title holds `window` (the work window
// when absent or empty) beside the AI client, after the guard.
std::string arrange_side_by_side(const std::optional<std::string>& window = std::nullopt);

// `msg`, then a line feed and the split-screen report of placing `target`
// (0: the work window) when the user's split-screen option is on.
std::string with_layout(const std::string& msg, platform::WindowHandle target = 0);

namespace actions {
const Action& windows();
const Action& list_windows();
// Batch steps only.
const Action& focus_window();
const Action& arrange_side_by_side();
}  // namespace actions

}  // namespace hdb::server
