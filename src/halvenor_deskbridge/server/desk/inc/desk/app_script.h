#pragma once
// The app_script action: code written by the AI sent straight into a
// document application that takes scripts, after the stop gate, the
// always-blocked commands, the code checks (stricter without full access),
// the allowed applications, the folder rules and the file-place checks,
// with warnings for overwriting, discarding and sending out, and the
// confirmation. The recipe action runs its recipes through it.
#include <string>
#include <string_view>

#include "core/action.h"

namespace hdb::server {

// The most characters of code one call may send.
inline constexpr size_t kScriptCodeMax = 100000;

// Runs `code` in `app` within `timeout` seconds (clamped to 1..600) and
// gives the result text; every refusal is a ToolError.
std::string app_script(std::string_view app, std::string_view code, int64_t timeout = 60,
                       std::string_view language = "auto");

// The first discarding call in the code (Close or Quit without saving, an
// assignment to Saved, clearing cells, an assignment to Content.Text, a
// long Undo), without its dot; empty when there is none.
std::string discards_changes(std::string_view code);

// safe_text, and also the characters that reorder or hide text (bidi
// controls, zero-width characters) shown as "?": how code is previewed.
std::string preview_text(std::string_view text);

namespace actions {
const Action& app_script();
}  // namespace actions

}  // namespace hdb::server
