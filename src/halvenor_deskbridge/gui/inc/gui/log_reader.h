#pragma once
// The panel's reader of the action log: the end of the file, its records
// without the read-only actions, and one short Vietnamese line per record.
#include <cstddef>
#include <string>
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

}  // namespace hdb::gui
