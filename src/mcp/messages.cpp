#include "messages.h"

#include <algorithm>

#include "crypto/base64.h"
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

namespace {

// A line is handed on in parts of about this size as it is made: a
// picture's Base64 text is on its way to the client a stretch at a time
// while the next stretch is written, instead of after all of it. Everything
// else is shorter and goes in one part.
constexpr size_t kPartBytes = 256 << 10;
// The bytes of a stretch: whole three-byte groups, so that the stretches'
// texts joined are the whole text.
constexpr size_t kStretchBytes = kPartBytes / 4 * 3;

// One outgoing line, made in a buffer that is handed on when it holds a
// full part and at the end.
class LineParts {
  public:
    LineParts(const MessageSink& write, size_t reserve) : write_(write) { text_.reserve(reserve); }

    std::string& text() { return text_; }

    // A picture's Base64 text, handed on part by part; plain ASCII, so
    // nothing in it needs escaping.
    void append_picture_text(std::string_view bytes) {
        while (!bytes.empty()) {
            const size_t take = std::min(bytes.size(), kStretchBytes);
            crypto::append_base64(text_, bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (text_.size() >= kPartBytes) {
                hand_on();
            }
        }
    }

    void hand_on() {
        write_(text_);
        text_.clear();
    }

  private:
    const MessageSink& write_;
    std::string text_;
};

}  // namespace

void write_call_response(const json::Value& id, const CallResult& result,
                         const MessageSink& write) {
    // Room for all of it but a picture's text beyond a part: no growth on
    // the way.
    size_t size = 96;
    for (const Content& c : result.content) {
        size += 48 + c.text.size() + std::min(kPartBytes, crypto::base64_size(c.data.size())) +
                c.mime_type.size();
    }
    LineParts line(write, size);
    std::string& out = line.text();
    out += R"({"jsonrpc":"2.0","id":)";
    json::append_compact(out, id);
    out += R"(,"result":{"content":[)";
    for (size_t i = 0; i < result.content.size(); ++i) {
        const Content& c = result.content[i];
        if (i > 0)
            out += ',';
        switch (c.type) {
            case Content::Type::Image:
                out += R"({"type":"image","data":")";
                line.append_picture_text(c.data);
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
    out += "}}\n";
    line.hand_on();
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
