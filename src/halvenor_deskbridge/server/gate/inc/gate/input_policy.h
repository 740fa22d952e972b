#pragma once
// The input policy of the work window, checked before any mouse or keyboard
// input: security windows never, system tools and the Run dialog only with
// full access (or a fresh installer allowance), destructive text never, the
// folder limits, and the allowed applications.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "settings/settings.h"

namespace hdb::server {

// What is about to reach the computer. Empty members mean "none".
struct Input {
    // Every member has an initializer, so that designated initializers may
    // leave any of them out.
    std::string text{};                      // text to be typed
    std::vector<std::string> keys{};         // key names of one chord
    std::optional<platform::Point> point{};  // screen point of a click
    // Screen points the mouse reaches otherwise (a drag's strokes, where the
    // wheel turns): judged by the window under them, never as a click.
    std::vector<platform::Point> path{};
    std::string label{};                     // name of the thing clicked, when known
    std::string action{};                    // "drag" for a drag
};

// Seconds an installer's windows may be operated after it was started.
inline constexpr double kInstallerAllowance = 1800;

// The full-access refusal for `what`.
std::string full_access_msg(std::string_view what);

// The refusal for a window or application outside the allowed list.
std::string not_allowed_msg(std::string_view what, const settings::Settings& s);

// Raises ToolError (after its log record, where one is due) when the input
// may not reach the work window.
void check_allowed_app(const Input& input = {});

// Raises ToolError when the application may not be opened.
void check_open_allowed(const std::string& name);

// Whether a window of this program stem passes as an installer's now.
bool installer_ok(std::string_view stem);

// The software action started an installer that the launcher named `name`:
// its windows may be operated for kInstallerAllowance seconds. A name that
// is a system tool's stem (cmd, regedit, ...) other than the installer hosts
// msiexec, appinstaller and explorer grants nothing; returns whether it was
// granted.
bool allow_installer(const std::string& name);

// Forgets every allowance, as a new process would (tests).
void reset_installers();

}  // namespace hdb::server
