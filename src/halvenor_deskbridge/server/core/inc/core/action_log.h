#pragma once
// The action log: the user's history of what the AI did, one JSON object per
// line in log_file of the data folder, shown by the panel.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "json/value.h"

namespace hdb::server {

// Past this size after an append the file is moved aside to log_file + ".1".
inline constexpr uint64_t kLogMaxBytes = 5242880;

// A named detail of a record: a text or a list of texts.
using LogDetail = std::pair<std::string, json::Value>;

// Local date and time to the second, without zone: 2025-03-14T09:05:07.
std::string local_time_text(double epoch_seconds);

// The line of one record: `time` (local, whole seconds), `action`, then the
// details in the given order; ends in CR LF.
std::string log_line(const std::string& action, const std::vector<LogDetail>& details);

// Appends one record in a single append-mode write, so that two server
// processes never overwrite each other's records. Never fails towards the
// caller: a record that cannot be written is lost silently.
void log_action(const std::string& action, const std::vector<LogDetail>& details = {});

}  // namespace hdb::server
