#pragma once
// Focus guards: keyboard input never goes to a window Windows protects
// (elevated), nor after a launch whose window may not be in front, and it is
// moved out of the AI client's chat window first.
#include <string>

#include "elevation/queries.h"

namespace hdb::server {

// The hint for the AI about programs that run with administrator rights.
using elevation::kAdminHint;

// Whether this server process runs with administrator rights.
bool elevated();
// "" when elevated, else the hint on programs that run as administrator, for
// texts that end in a blank.
std::string admin_hint();

// Raises ToolError while the front window is elevated or the focus uncertain.
void guard_focus_known();
void mark_focus_lost();
void mark_focus_ok();
// Moves the focus from the AI chat window to the work window; never raises.
void ensure_work_focus();
// Whether the work window (else the front window) is File Explorer, the
// desktop or a dialog box; never raises.
bool in_file_window();
// The work window's title, "" when there is none.
std::string active_window_title();

}  // namespace hdb::server
