#pragma once
// The Windows mechanics under the open-application action: the desktop's
// application windows, whether an application already has a window, the
// command search, the ways of starting an application, typing its name
// into the Start menu, and the wait for its window.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace hdb::server {

using platform::WindowHandle;

// Programs whose windows are taken for an application by their title only
// when the request names the program itself.
inline constexpr std::array<std::string_view, 9> kTitleOnlyExe = {
    "browser", "chrome", "msedge", "firefox", "opera", "brave", "coccoc", "iexplore", "explorer",
};
// The request words that name one of those programs.
inline constexpr std::array<std::string_view, 7> kBrowserWords = {
    "chrome", "edge", "firefox", "opera", "brave", "coc coc", "explorer",
};

// Pauses of the Start-menu typing and the wait, in seconds.
inline constexpr double kStartMenuOpenPause = 1.0;
inline constexpr double kPastePause = 1.5;
inline constexpr double kEnterPause = 0.3;
inline constexpr double kWaitTimeout = 25.0;
inline constexpr double kWaitPollPause = 0.4;
// After this long any new window ends the wait.
inline constexpr double kWaitSettle = 6.0;

// Handle to title, front to back.
using WindowMap = std::vector<std::pair<WindowHandle, std::string>>;
using HandleSet = std::unordered_set<WindowHandle>;

// The application windows (layout::win_top_windows) without the skipped
// ones (layout::win_skip), with their titles.
WindowMap win_windows();
HandleSet handles_of(const WindowMap& windows);

// Whether the title names the application `name`: its matching key as a
// whole run of words of the title's, and "notepad" never for "Notepad++"
// nor "c#" for a title without "c#".
bool title_has_app(std::string_view name, std::string_view title);

// The window of an already open application: the first window whose
// program stem is `name` (blanks and one ".exe" left out), else the
// front-most whose title names it (a browser's or Explorer's window only
// when the request names that program). 0 when none.
WindowHandle win_find_open(std::string_view name);

// Whether Windows can start `name` as a command: found by the command
// search (platform::find_command, never in the current folder) or
// registered under App Paths (HKCU, then HKLM; `name`, then `name`.exe).
bool win_command_exists(std::string_view name);

// Starts `target` through Explorer, or through the command interpreter's
// `start` with the shell's open verb as fallback, in the user's home
// folder, without waiting. Throws std::runtime_error with the Vietnamese
// reason when it cannot be started.
void win_launch(const std::string& target, bool explorer);

// Types `name` into the Start menu through the clipboard and presses
// Enter; puts the clipboard's text back afterwards.
void win_start_menu_search(const std::string& name);

// Waits for the window of an application just started: a new window that
// matches `name` at once, any other new window once kWaitSettle seconds
// have passed; `before` is the snapshot of win_windows() taken before the
// start. Passes the stop gate at every poll. 0 when nothing came.
WindowHandle win_wait_window(std::string_view name, const HandleSet& before,
                             double timeout = kWaitTimeout);

}  // namespace hdb::server
