#pragma once
// Whether the user is signed in to Claude Desktop, and since when, read
// from the tail of Claude Desktop's own main.log.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::claude_config {

struct Session {
    std::optional<bool> signed_in;  // nothing: not determined
    std::optional<double> since;    // seconds since the epoch
    bool operator==(const Session&) const = default;
};

// The state after the newest log (or `log`): each start of Claude Desktop
// resets it, sign-in and sign-out lines after it decide. An unchanged log
// (same path, size and modification time) is answered from a cache. Never
// fails.
Session claude_session(std::optional<std::string> log = std::nullopt);

// The main.log files that exist, newest first.
std::vector<std::string> claude_logs();
std::optional<std::string> claude_log();

// The local time at the start of a line ("2025-01-31 09:05:07") as seconds
// since the epoch; nothing when the line does not start so.
std::optional<double> log_time(std::string_view line);

// `out` after the lines of the log's last 2,000,000 bytes.
Session parse_session(const std::string& log, Session out);

}  // namespace hdb::claude_config
