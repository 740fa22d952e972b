#include "mcp/server.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "session.h"

namespace hdb::mcp {

const std::vector<std::string>& supported_protocol_versions() {
    static const std::vector<std::string> versions{"2025-11-25", "2025-06-18", "2025-03-26",
                                                   "2024-11-05"};
    return versions;
}

Server::Server(std::string name, std::string version, std::string instructions)
    : name_(std::move(name)),
      version_(std::move(version)),
      instructions_(std::move(instructions)) {}

void Server::add_tool(Tool tool) {
    if (!tool.handler)
        throw std::invalid_argument("tool without a handler: " + tool.name);
    if (find(tool.name))
        throw std::invalid_argument("tool registered twice: " + tool.name);
    tools_.push_back(std::move(tool));
}

std::vector<std::string> Server::tool_names() const {
    std::vector<std::string> names;
    for (const Tool& t : tools_)
        names.push_back(t.name);
    return names;
}

const Tool* Server::find(std::string_view tool) const {
    auto it =
        std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.name == tool; });
    return it == tools_.end() ? nullptr : &*it;
}

Tool* Server::find(std::string_view tool) {
    return const_cast<Tool*>(std::as_const(*this).find(tool));
}

const json::Value& Server::input_schema(std::string_view tool) const {
    const Tool* t = find(tool);
    if (!t)
        throw std::out_of_range("unknown tool: " + std::string(tool));
    return t->input_schema;
}

void Server::set_input_schema(std::string_view tool, json::Value schema) {
    Tool* t = find(tool);
    if (!t)
        throw std::out_of_range("unknown tool: " + std::string(tool));
    t->input_schema = std::move(schema);
}

void Server::run(std::istream& in, const MessageSink& sink) const {
    Session session(*this, in, sink);
    session.run();
}

void Server::run(std::istream& in, std::ostream& out) const {
    run(in, [&out](std::string_view part) {
        out.write(part.data(), static_cast<std::streamsize>(part.size()));
        out.flush();
    });
}

}  // namespace hdb::mcp
