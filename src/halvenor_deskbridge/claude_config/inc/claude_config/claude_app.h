#pragma once
// Claude Desktop the application: whether it is installed and running, and
// opening, restarting or starting it on a new chat through a PowerShell
// script that runs detached, so that every call returns at once. The
// PowerShell runners here serve the other clients too.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai_apps/ai_apps.h"

namespace hdb::claude_config {

// A Claude Desktop process: claude.exe below AnthropicClaude, Programs\Claude
// or a WindowsApps package of Anthropic's; searched ignoring case anywhere in
// the image path. Another program's claude.exe never counts.
inline constexpr std::string_view kWinClaudePath =
    R"(\\AnthropicClaude\\|\\Programs\\Claude\\|\\WindowsApps\\(Claude|AnthropicPBC|Anthropic))";
// Claude Desktop's URL scheme on the vendor's host.
inline constexpr std::string_view kClaudeAppLink = "claude://claude.ai";
inline constexpr std::string_view kNewChatPrompt =
    "Đã kết nối Halvenor Deskbridge. Dùng Halvenor Deskbridge để: ";
inline constexpr std::string_view kDownloadUrl = ai_apps::kClaudeDownloadUrl;

// The new-chat link: the app link, "/new?q=" and the prompt percent-encoded.
const std::string& new_chat_url();

// Runs a short PowerShell query ("-NoProfile -NonInteractive -Command") and
// returns its standard output with LF line ends, trimmed. Throws
// ai_apps::SystemError when PowerShell cannot start and ai_apps::TimeoutError
// when it passes `timeout_seconds`.
std::string ps(std::string_view script, double timeout_seconds = 30);

// A PowerShell single-quoted literal of `text`. PowerShell ends such a
// literal at any of ', U+2018, U+2019, U+201A and U+201B, so each of them is
// doubled: a path or a prompt cannot close the literal and add a command.
std::string ps_quote(std::string_view text);

// Starts the script (UTF-16LE in Base64 after -EncodedCommand) in a hidden
// PowerShell that outlives us: through WMI's Win32_Process.Create first, so
// that it is outside our process tree and job, else as a detached process.
// Returns without waiting. Throws ai_apps::SystemError when nothing started.
void run_detached_ps(std::string_view script);

// How the direct start of run_detached_ps starts PowerShell with its
// arguments; true when it started. Tests replace it.
using DetachedStarter = std::function<bool(const std::vector<std::string>& arguments)>;
DetachedStarter& detached_starter();

// The arguments that run a script hidden: ... -EncodedCommand <Base64>.
std::vector<std::string> encoded_command_arguments(std::string_view script);

// The last line of every client's script: two seconds after the client is
// up, start the panel again when its process `gui_pid` has gone. Nothing
// without a panel process.
std::optional<std::string> panel_relaunch_line(std::optional<uint32_t> gui_pid,
                                               const std::vector<std::string>& gui_cmd);

// The lines that close a client in every client's restart script: ask each
// window of `processes` (a PowerShell pipeline) to close, after `grace_ms`
// stop what is left, wait up to 15 s until `test_function` finds none, and
// pause 0.8 s.
std::vector<std::string> close_client_lines(std::string_view processes, int grace_ms,
                                            std::string_view test_function);
// The end of every client's script after its start line: wait up to 20 s for
// the client, start it once more if it has not come, bring the panel back;
// returns the whole script, lines joined by LF.
std::string finish_client_script(std::vector<std::string> lines, std::string_view test_function,
                                 std::string_view start_function, std::optional<uint32_t> gui_pid,
                                 const std::vector<std::string>& gui_cmd);
// "Đang mở " (or "Đang mở lại ") + name + ", sẽ hiện ra sau vài giây." + hint.
std::string opening_text(bool restart, std::string_view name, std::string_view hint);

// Never fails: an error answers true.
bool claude_app_installed();
// Never fails: an error answers false.
bool claude_running();
// Seconds since the (first) Claude Desktop process started; nothing when none
// runs or the process list cannot be read.
std::optional<double> claude_age();

// The script, lines joined by LF: with `restart`, close Claude Desktop and
// wait for it to go; then start it (on a new chat with `new_chat`), wait for
// it, start it once more if needed, and bring the panel back when its
// process is gone.
std::string claude_restart_script(bool new_chat, bool restart, std::optional<uint32_t> gui_pid,
                                  const std::vector<std::string>& gui_cmd);

// Starts that script detached (a restart only when Claude Desktop runs) and
// returns the status text for the user. Throws ai_apps::SystemError.
std::string open_claude(bool new_chat, bool restart = false);

// After an update: closes a running Claude Desktop and starts it again
// through the detached script, on its previous chat and without bringing the
// panel back; nothing when Claude Desktop does not run. Throws
// ai_apps::SystemError when the script cannot be started.
void restart_after_update();

}  // namespace hdb::claude_config
