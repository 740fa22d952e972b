#include "messages.h"

#include <algorithm>

#include "crypto/base64.h"
#include "json/write.h"
#include "platform/parallel.h"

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

namespace {

// A picture's Base64 text appended in place, stretches of it written side by
// side on the machine's cores: each of its megabytes is otherwise written
// after the picture is made and before the first byte leaves.
void append_picture_text(std::string& out, std::string_view bytes) {
    constexpr size_t kStretch = 3 * (64 << 10);  // whole three-byte groups
    constexpr int kMaxThreads = 8;
    const size_t at = out.size();
    out.resize(at + crypto::base64_size(bytes.size()));
    const auto stretches = static_cast<int>((bytes.size() + kStretch - 1) / kStretch);
    platform::for_bands(stretches, kMaxThreads, [&](int first, int end) {
        const size_t from = static_cast<size_t>(first) * kStretch;
        const size_t to = std::min(bytes.size(), static_cast<size_t>(end) * kStretch);
        crypto::write_base64(
            out.data() + at + from / 3 * 4,
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + from, to - from));
    });
}

}  // namespace

std::string call_response(const json::Value& id, const CallResult& result) {
    // Sized once and built in place: an image's Base64 text is written
    // straight into the line, never held anywhere else.
    size_t size = 96;
    for (const Content& c : result.content)
        size += 48 + c.text.size() + crypto::base64_size(c.data.size()) + c.mime_type.size();
    std::string out;
    out.reserve(size);
    out += R"({"jsonrpc":"2.0","id":)";
    json::append_compact(out, id);
    out += R"(,"result":{"content":[)";
    for (size_t i = 0; i < result.content.size(); ++i) {
        const Content& c = result.content[i];
        if (i > 0)
            out += ',';
        switch (c.type) {
            case Content::Type::Image:
                // Base64 text is all plain ASCII: nothing in it needs escaping.
                out += R"({"type":"image","data":")";
                append_picture_text(out, c.data);
                out += R"(","mimeType":)";
                json::append_compact_string(out, c.mime_type);
                break;
            case Content::Type::Text:
            default:
                out += R"({"type":"text","text":)";
                json::append_compact_string(out, c.text);
                break;
        }
        out += '}';
    }
    out += R"(],"isError":)";
    out += result.is_error ? "true" : "false";
    out += "}}";
    return out;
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
