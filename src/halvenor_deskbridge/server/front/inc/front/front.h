#pragma once
// The MCP front: the server object with its one tool and instructions, the
// tool function and the dispatch of an action to its handler.
#include <optional>
#include <string>

#include "core/result.h"
#include "json/value.h"
#include "mcp/server.h"
#include "settings/settings.h"

namespace hdb::server {

// The eleven sentences for the AI followed by the pinned-notes block.
std::string instructions();

// `schema` without any "title", with "anyOf" alternatives of null folded
// away where one alternative remains and null defaults dropped.
json::Value compact(const json::Value& schema);

// The parameter schema as generated from the tool's declarations, before
// compaction.
json::Value declared_schema();

// The server object: name, instructions, the one tool, compacted schema.
mcp::Server make_server();

// Finds the action's handler, binds `args` (nullptr: none) and runs it;
// appends a screen reading when the action allows read_after and it is set.
Result dispatch(const std::string& action, const json::Value* args);

// The tool function: dispatch, with the connection line in front of the
// first result of the process unless that first call is status.
Result halvenor_computer(const std::string& action, const json::Value* args);

// "✅ Đã kết nối Halvenor Deskbridge <version> · " and the ask mode of
// `settings` (without: as they are now).
std::string connected_line();
std::string connected_line(const settings::Settings& settings);

// Waits until two captures of the work window (else monitor 1) in a row are
// equal or max_wait passes; at least 0.3 s when capture fails. Returns the
// seconds waited.
double wait_settled(double min_wait = 0.05, double max_wait = 1.0, double step = 0.06);

// Forgets that a result was returned, as a new process would (tests).
void reset_announced();

}  // namespace hdb::server
