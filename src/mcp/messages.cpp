#include "messages.h"

#include <algorithm>

#include "json/write.h"

namespace hdb::mcp {

std::string response(const json::Value& id, json::Value result) {
    return json::write_compact(
        json::Object{{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}});
}

std::string error_response(const json::Value& id, int code, std::string_view message) {
    json::Object error{{{"code", code}, {"message", message}}};
    return json::write_compact(
        json::Object{{{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}}});
}

static json::Value content_json(const Content& c) {
    switch (c.type) {
        case Content::Type::Image:
            return json::Object{{{"type", "image"}, {"data", c.data}, {"mimeType", c.mime_type}}};
        case Content::Type::Text:
        default:
            return json::Object{{{"type", "text"}, {"text", c.text}}};
    }
}

json::Value call_result_json(const CallResult& result) {
    json::Array content;
    content.reserve(result.content.size());
    for (const Content& c : result.content)
        content.push_back(content_json(c));
    return json::Object{{{"content", std::move(content)}, {"isError", result.is_error}}};
}

json::Value tool_json(const Tool& tool) {
    json::Object o;
    o.set("name", tool.name);
    if (!tool.description.empty())
        o.set("description", tool.description);
    o.set("inputSchema", tool.input_schema);
    if (!tool.annotations.empty())
        o.set("annotations", tool.annotations);
    return o;
}

std::string negotiate_version(const json::Value* requested) {
    const auto& versions = supported_protocol_versions();
    if (requested && requested->is_string() &&
        std::find(versions.begin(), versions.end(), requested->as_string()) != versions.end()) {
        return requested->as_string();
    }
    return versions.front();
}

}  // namespace hdb::mcp
