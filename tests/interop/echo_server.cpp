// An MCP server with test tools only, for driving the MCP library with a
// real client: it echoes text, returns an image, fails on request and waits;
// for the benchmarks it also makes the look-ups of the real server's calls.
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "crypto/base64.h"
#include "json/parse.h"
#include "mcp/server.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

using hdb::json::Value;
using namespace hdb::mcp;

// A 1x1 red PNG.
constexpr const char* kTinyPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg"
    "==";

Value schema(const char* text) {
    return hdb::json::parse(text);
}

std::optional<std::string> require_text(const Value& args) {
    const Value* text = args.get("text");
    if (!text || !text->is_string())
        return "Input validation error: 'text' is a required string";
    return std::nullopt;
}

Tool echo_tool() {
    Tool t;
    t.name = "echo";
    t.description = "Trả lại văn bản đã gửi";
    t.input_schema =
        schema(R"({"type":"object","properties":{"text":{"type":"string"}},"required":["text"]})");
    t.annotations.set("readOnlyHint", true);
    t.validator = require_text;
    t.handler = [](const Value& args) {
        return CallResult::text("Bạn đã gửi: " + args.get("text")->as_string());
    };
    return t;
}

Tool image_tool() {
    Tool t;
    t.name = "image";
    t.annotations.set("readOnlyHint", true);
    t.handler = [](const Value&) {
        return CallResult{
            {Content::text_item("Ảnh 1×1"),
             Content::image_item(hdb::crypto::base64_decode(kTinyPng).value(), "image/png")}};
    };
    return t;
}

Tool fail_tool() {
    Tool t;
    t.name = "fail";
    t.annotations.set("readOnlyHint", false);
    t.handler = [](const Value&) -> CallResult {
        throw ToolError("Không thể thực hiện thao tác này.");
    };
    return t;
}

Tool wait_tool() {
    Tool t;
    t.name = "wait";
    t.input_schema = schema(R"({"type":"object","properties":{"ms":{"type":"integer"}}})");
    t.handler = [](const Value& args) {
        const Value* ms = args.get("ms");
        std::this_thread::sleep_for(
            std::chrono::milliseconds(ms && ms->is_int() ? ms->as_int() : 0));
        return CallResult::text("Đã chờ xong");
    };
    return t;
}

// The look-ups in the data folder (HDB_HOME) that the real server makes at
// every call, so that a change saved or a stop made in between counts at
// once: the settings file's stamp, then DISCONNECTED and STOP. A floor
// under the real server's `status`: this loop with nothing else.
Tool lookups_tool() {
    Tool t;
    t.name = "lookups";
    t.annotations.set("readOnlyHint", true);
    t.handler = [](const Value&) {
        const std::string home = hdb::platform::get_env("HDB_HOME").value_or(".");
        const bool settings =
            hdb::platform::file_stamp(hdb::platform::join_path(home, {"settings.json"})).status ==
            hdb::platform::StampStatus::Taken;
        const bool disconnected =
            hdb::platform::file_exists(hdb::platform::join_path(home, {"DISCONNECTED"}));
        const bool stopped = hdb::platform::file_exists(hdb::platform::join_path(home, {"STOP"}));
        return CallResult::text(std::string("Đã tra: ") + (settings ? "1" : "0") +
                                (disconnected ? "1" : "0") + (stopped ? "1" : "0"));
    };
    return t;
}

}  // namespace

int main() {
    hdb::platform::set_binary_stdio();
    std::ios::sync_with_stdio(false);
    Server server("hdb-interop-echo", "0.1.0", "Công cụ thử: echo, image, fail, wait, lookups.");
    for (Tool t : {echo_tool(), image_tool(), fail_tool(), wait_tool(), lookups_tool()})
        server.add_tool(std::move(t));
    server.run(std::cin, std::cout);
    return 0;
}
