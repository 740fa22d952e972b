#pragma once
// Focus guards: keyboard input never goes to a window Windows protects
// (elevated), nor after a launch whose window may not be in front, and it is
// moved out of the AI client's chat window first.
#include <string>

#include "inputs/mouse.h"

namespace hdb::server {

// The hint for the AI about programs that run with administrator rights.
using inputs::ADMIN_HINT;

// Whether the front window's process runs elevated while this one does not.
bool _foreground_is_elevated();

// Raises ToolError while the front window is elevated or the focus uncertain.
void _guard_focus_known();
void _mark_focus_lost();
void _mark_focus_ok();
// Moves the focus from the AI chat window to the work window; never raises.
void _ensure_work_focus();
// Whether the work window (else the front window) is File Explorer, the
// desktop or a dialog box; never raises.
bool _in_file_window();
// The work window's title, "" when there is none.
std::string _active_window_title();

}  // namespace hdb::server
