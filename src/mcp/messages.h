#pragma once
// JSON-RPC 2.0 message shapes and the MCP result objects.
#include <string>
#include <string_view>

#include "json/value.h"
#include "mcp/result.h"
#include "mcp/server.h"

namespace hdb::mcp {

namespace error_code {
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
}  // namespace error_code

std::string response(const json::Value& id, json::Value result);
std::string error_response(const json::Value& id, int code, std::string_view message);

// The response to a tool call, {"jsonrpc":"2.0","id":…,"result":{"content":[…],"isError":…}}
// and its line break, handed to `write` in parts as it is made (one part
// unless a picture's text is long).
void write_call_response(const json::Value& id, const CallResult& result, const MessageSink& write);
json::Value tool_json(const Tool& tool);
// The version to answer an initialize request asking for `requested`.
std::string negotiate_version(const json::Value* requested);

}  // namespace hdb::mcp
