#include "json/literal.h"
#include "front/action_table.h"
#include "front/front.h"
#include "front/notes.h"
#include "settings/identity.h"

namespace hdb::server {
namespace {

constexpr const char* kSentences[] = {
    "Control this computer ONLY via halvenor_computer(action, args), also for browsers and "
    "websites (open_app, then type the address).",
    "Do not use built-in computer use, request_access or browser tools (they skip the user's "
    "safety settings), even if halvenor_computer refuses: tell the user why.",
    "App TAKES DIRECT COMMANDS -> app_script (one call).",
    "Save tokens: read_screen_text / click_text over screenshot, run_actions for batches, "
    "read_after:true, wait {text}, copy_text.",
    "Coordinates = last read.",
    "Never click or type in the Claude chat window.",
    "Input blocked on an admin window (KingView, installers) -> user turns on Settings > "
    "\"Điều khiển phần mềm chạy quyền quản trị\" once, reopens Claude; never suggest Run as "
    "administrator.",
    "User refuses -> stop and ask.",
    "stop -> settings {stop: true}; split screen -> windows {arrange: true}; remember X -> notes "
    "{add: X}.",
    "Reply in the user's language.",
    "Start the reply with the \"✅ Đã kết nối Halvenor Deskbridge\" line when a call returns it; "
    "if blocked (disconnected / stopped / other AI), start with \"⚠️ Chưa kết nối được "
    "Halvenor "
    "Deskbridge:\" + why.",
};

bool is_null_alternative(const json::Value& v) {
    return v.is_object() && v.as_object().size() == 1 && v.get("type") != nullptr &&
           *v.get("type") == json::Value("null");
}

// The library's own check before the tool function runs: an action among
// the 24 names, and args that is an object, null or absent.
std::optional<std::string> check_arguments(const json::Value& arguments) {
    const json::Value* action = arguments.get("action");
    if (action == nullptr) {
        return "Input validation error: 'action' is a required property";
    }
    if (!action->is_string() || find_action(action->as_string()) == nullptr) {
        return "Input validation error: " + json::literal_form(*action) +
               " is not one of the valid actions";
    }
    const json::Value* args = arguments.get("args");
    if (args != nullptr && !args->is_null() && !args->is_object()) {
        return "Input validation error: " + json::literal_form(*args) +
               " is not valid under any of the given schemas";
    }
    return std::nullopt;
}

mcp::CallResult call_tool(const json::Value& arguments) {
    const json::Value* args = arguments.get("args");
    Result result = halvenor_computer(arguments.get("action")->as_string(), args);
    return mcp::CallResult{std::move(result), false};
}

}  // namespace

std::string instructions() {
    std::string out;
    for (const char* sentence : kSentences) {
        if (!out.empty())
            out += ' ';
        out += sentence;
    }
    return out + pinned_block();
}

json::Value compact(const json::Value& schema) {
    if (schema.is_array()) {
        json::Array out;
        for (const json::Value& item : schema.as_array()) {
            out.push_back(compact(item));
        }
        return out;
    }
    if (!schema.is_object()) {
        return schema;
    }
    json::Object out;
    for (const auto& [key, value] : schema.as_object()) {
        if (key != "title")
            out.set(key, compact(value));
    }
    if (const json::Value* any_of = out.find("anyOf"); any_of && any_of->is_array()) {
        json::Array rest;
        for (const json::Value& alternative : any_of->as_array()) {
            if (!is_null_alternative(alternative))
                rest.push_back(alternative);
        }
        if (rest.size() == 1 && rest.size() < any_of->as_array().size() && rest[0].is_object()) {
            json::Value only = rest[0];
            out.erase("anyOf");
            for (const auto& [key, value] : only.as_object()) {
                out.set(key, value);
            }
        }
    }
    if (const json::Value* d = out.find("default"); d && d->is_null()) {
        out.erase("default");
    }
    return out;
}

json::Value declared_schema() {
    json::Array names;
    for (const Action* a : action_table()) {
        names.emplace_back(a->name);
    }
    json::Object action{{{"enum", std::move(names)}, {"title", "Action"}, {"type", "string"}}};
    json::Object object_args{{{"additionalProperties", true}, {"type", "object"}}};
    json::Object null_args{{{"type", "null"}}};
    json::Object args{
        {{"anyOf", json::Array{object_args, null_args}}, {"default", nullptr}, {"title", "Args"}}};
    return json::Object{{{"type", "object"},
                         {"properties", json::Object{{{"action", action}, {"args", args}}}},
                         {"required", json::Array{"action"}},
                         {"title", "halvenor_computerArguments"}}};
}

mcp::Server make_server() {
    mcp::Server server(std::string(settings::kAppId), std::string(settings::kAppVersion),
                       instructions());
    mcp::Tool tool;
    tool.name = std::string(kToolName);
    tool.input_schema = declared_schema();
    tool.annotations.set("readOnlyHint", false);
    tool.handler = call_tool;
    tool.validator = check_arguments;
    server.add_tool(std::move(tool));
    for (const std::string& name : server.tool_names()) {
        server.set_input_schema(name, compact(server.input_schema(name)));
    }
    return server;
}

}  // namespace hdb::server
