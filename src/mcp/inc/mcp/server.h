#pragma once
// A Model Context Protocol server with tools, spoken as JSON-RPC 2.0 over a
// byte stream: one message a line, UTF-8.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "mcp/result.h"

namespace hdb::mcp {

using ToolHandler = std::function<CallResult(const json::Value& arguments)>;
// An error text when the arguments do not fit the tool; the call then ends
// with an error result and the handler does not run.
using ArgumentValidator = std::function<std::optional<std::string>(const json::Value& arguments)>;

struct Tool {
    std::string name;
    std::string description;  // empty: not listed
    json::Value input_schema = json::Object{{{"type", "object"}}};
    json::Object annotations;  // e.g. {"readOnlyHint": false}; empty: not listed
    ToolHandler handler;
    ArgumentValidator validator;  // optional
};

// Receives the outgoing messages in parts, each to be written at once as it
// is: a message is one line, its line break at the end of its last part,
// and its parts come one after another with no other message's between
// them. Calls are serialized.
using MessageSink = std::function<void(std::string_view part)>;

// Protocol versions this server speaks, newest first.
const std::vector<std::string>& supported_protocol_versions();

class Server {
  public:
    static constexpr size_t kDefaultMaxMessageBytes = 32u << 20;

    Server(std::string name, std::string version, std::string instructions = {});

    const std::string& name() const { return name_; }
    const std::string& instructions() const { return instructions_; }

    // Throws std::invalid_argument for a duplicate name or a missing handler.
    void add_tool(Tool tool);
    std::vector<std::string> tool_names() const;
    // The schema listed to clients; throws std::out_of_range for an unknown tool.
    const json::Value& input_schema(std::string_view tool) const;
    void set_input_schema(std::string_view tool, json::Value schema);

    void set_max_message_bytes(size_t bytes) { max_message_bytes_ = bytes; }

    // Reads messages until `in` ends, then waits for the running and queued
    // tool calls and returns once their answers are written. Tool calls run
    // one at a time on a worker thread in arrival order, while this thread
    // keeps answering the other requests.
    void run(std::istream& in, const MessageSink& sink) const;
    // As above, writing each message to `out`, flushed.
    void run(std::istream& in, std::ostream& out) const;

  private:
    friend class Session;
    const Tool* find(std::string_view tool) const;
    Tool* find(std::string_view tool);

    std::string name_;
    std::string version_;
    std::string instructions_;
    std::vector<Tool> tools_;
    size_t max_message_bytes_ = kDefaultMaxMessageBytes;
};

}  // namespace hdb::mcp
