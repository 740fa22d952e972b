#pragma once
// The panel's reader of the action log: the end of the file, its records
// without the read-only actions, and one short Vietnamese line per record.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace hdb::gui {

// The file's last non-blank lines (at most `limit`), in file order, read
// backwards in blocks of `chunk` bytes; trailing carriage returns removed,
// invalid UTF-8 replaced. Throws std::runtime_error when the file cannot be
// opened or read.
std::vector<std::string> tail_lines(const std::string& path, size_t limit, size_t chunk = 65536);

// The shown records among the last `limit` lines of the action log, oldest
// first; empty for a missing or unreadable log.
std::vector<json::Value> read_log(size_t limit = 500);

// False for the read-only actions the panel never shows.
bool is_shown(const json::Value& entry);

// A short phrase of what the record did; never empty.
std::string describe(const json::Value& entry);

// "HH:MM:SS   phrase" with the mark of a refused or blocked operation.
std::string format_entry(const json::Value& entry);

// What a list of actions shows when there is none.
inline constexpr std::string_view kNoActions = "Chưa có thao tác nào.";

// The log page's text: the display lines of `entries` (as read_log gives
// them, oldest first) newest first, one a line, keeping only the lines that
// hold `query` (trimmed, any case) anywhere; kNoActions when none is left.
std::string log_text(const std::vector<json::Value>& entries, std::string_view query);

}  // namespace hdb::gui
