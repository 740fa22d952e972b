#pragma once
// The control panel's start-up, run by the windowed executable.
#include <string>
#include <vector>

namespace hdb::gui {

// `args` are the program's arguments, the program first. Performs a
// one-shot option (--install-claude, --uninstall-claude, --restart-claude)
// and returns, or hands the start over to a running panel and returns, or
// runs the panel until it quits. Returns the exit status.
int main(const std::vector<std::string>& args);

// Whether `args` hold a one-shot option; when they do, performs it.
// Throws when the task fails (the process then ends with status 1).
bool run_one_shot(const std::vector<std::string>& args);

// Builds the window and runs its event loop (Windows); elsewhere says that
// the panel has no window in this build. Returns the exit status.
int run_panel_window();

// Makes the process system-DPI-aware before any window exists (Windows).
void make_panel_dpi_aware();

}  // namespace hdb::gui
