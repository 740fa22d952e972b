#include "session.h"

#include <exception>
#include <iostream>
#include <thread>

#include "json/parse.h"
#include "json/write.h"
#include "line_reader.h"
#include "messages.h"

namespace hdb::mcp {

Session::Session(const Server& server, std::istream& in, const MessageSink& sink)
    : server_(server), in_(in), sink_(sink) {}

void Session::run() {
    std::thread helper([this] { take_turns(); });
    take_turns();
    helper.join();
}

void Session::take_turns() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto now = Clock::now();
        if (!reading_ && !input_ended_) {
            read_lines(lock);
        } else if (call_pauses_reading_ && now - call_started_ >= kTakeoverDelay) {
            // A long call: answer the other requests meanwhile.
            call_pauses_reading_ = false;
            read_lines(lock);
        } else if (input_ended_ && calls_.empty() && !executing_) {
            return;
        } else if (call_pauses_reading_) {
            state_changed_.wait_until(lock, call_started_ + kTakeoverDelay);
        } else if (now - call_started_ < kKeepWatching) {
            // Calls start without waking this thread, so look now and then.
            state_changed_.wait_for(lock, kTakeoverDelay);
        } else {
            dozing_ = true;
            state_changed_.wait(lock);
            dozing_ = false;
        }
    }
}

// Entered and left with the lock held; reads without it.
void Session::read_lines(std::unique_lock<std::mutex>& lock) {
    reading_ = true;
    lock.unlock();
    std::string line;
    for (;;) {
        bool queued = false;
        const LineStatus status = read_line(in_, line, server_.max_message_bytes_);
        if (status == LineStatus::End)
            break;
        try {
            if (status == LineStatus::TooLong) {
                send(error_response(nullptr, error_code::kInvalidRequest, "Message too large"));
            } else {
                queued = handle_line(line);
            }
        } catch (const std::exception& e) {
            std::cerr << "Message not handled: " << e.what() << '\n';
        }
        if (!queued)
            continue;
        lock.lock();
        if (!executing_ && !execute_queued(lock))
            return;  // the other thread took over reading during a long call
        lock.unlock();
    }
    lock.lock();
    reading_ = false;
    input_ended_ = true;
    state_changed_.notify_all();
}

// Entered and left with the lock held; runs each call without it. Whether
// this thread still holds the reading role.
bool Session::execute_queued(std::unique_lock<std::mutex>& lock) {
    executing_ = true;
    call_pauses_reading_ = true;
    call_started_ = Clock::now();
    if (dozing_)
        state_changed_.notify_all();
    while (!calls_.empty()) {
        Call call = std::move(calls_.front());
        calls_.pop_front();
        lock.unlock();
        execute(call);
        lock.lock();
    }
    executing_ = false;
    const bool still_reading = call_pauses_reading_;
    call_pauses_reading_ = false;
    if (!still_reading)
        state_changed_.notify_all();
    return still_reading;
}

bool Session::handle_line(const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos)
        return false;
    json::Value message;
    try {
        json::ParseLimits limits;
        limits.max_bytes = server_.max_message_bytes_;
        message = json::parse(line, limits);
    } catch (const json::ParseError& e) {
        send(error_response(nullptr, error_code::kParseError,
                            std::string("Parse error: ") + e.what()));
        return false;
    }
    return handle_message(message);
}

static bool valid_id(const json::Value& id) {
    return id.is_string() || id.is_int() || id.is_big_int();
}

bool Session::handle_message(const json::Value& message) {
    if (message.is_array()) {
        send(error_response(nullptr, error_code::kInvalidRequest, "Batches are not supported"));
        return false;
    }
    const json::Value* id = message.get("id");
    const json::Value* method = message.get("method");
    const json::Value* version = message.get("jsonrpc");
    if (!message.is_object() || !version || *version != json::Value("2.0")) {
        send(error_response(id && valid_id(*id) ? *id : json::Value(), error_code::kInvalidRequest,
                            "Invalid request"));
        return false;
    }
    if (!method) {
        // A response to a request of ours: this server sends none, so ignore it.
        if (message.get("result") || message.get("error"))
            return false;
        send(error_response(id && valid_id(*id) ? *id : json::Value(), error_code::kInvalidRequest,
                            "Invalid request"));
        return false;
    }
    const json::Value* params = message.get("params");
    if (id && !valid_id(*id)) {
        send(error_response(nullptr, error_code::kInvalidRequest, "Invalid request id"));
        return false;
    }
    if (!method->is_string() || (params && !params->is_object() && !params->is_array())) {
        if (id)
            send(error_response(*id, error_code::kInvalidRequest, "Invalid request"));
        return false;
    }
    if (id) {
        return handle_request(*id, method->as_string(), params);
    } else {
        handle_notification(method->as_string(), params);
    }
    return false;
}

bool Session::handle_request(const json::Value& id, const std::string& method,
                             const json::Value* params) {
    if (method == "initialize") {
        json::Object result;
        result.set("protocolVersion",
                   negotiate_version(params ? params->get("protocolVersion") : nullptr));
        result.set("capabilities",
                   json::Object{{{"tools", json::Object{{{"listChanged", false}}}}}});
        result.set("serverInfo",
                   json::Object{{{"name", server_.name_}, {"version", server_.version_}}});
        if (!server_.instructions_.empty())
            result.set("instructions", server_.instructions_);
        send(response(id, std::move(result)));
    } else if (method == "ping") {
        send(response(id, json::Object{}));
    } else if (method == "tools/list") {
        json::Array tools;
        for (const Tool& t : server_.tools_)
            tools.push_back(tool_json(t));
        send(response(id, json::Object{{{"tools", std::move(tools)}}}));
    } else if (method == "tools/call") {
        return queue_call(id, params);
    } else {
        send(error_response(id, error_code::kMethodNotFound, "Method not found: " + method));
    }
    return false;
}

void Session::handle_notification(const std::string& method, const json::Value* params) {
    if (method != "notifications/cancelled" || !params)
        return;
    const json::Value* request = params->get("requestId");
    if (!request || !valid_id(*request))
        return;
    std::lock_guard lock(mutex_);
    cancelled_.insert(json::write_compact(*request));
}

bool Session::queue_call(const json::Value& id, const json::Value* params) {
    const json::Value* name = params ? params->get("name") : nullptr;
    if (!name || !name->is_string()) {
        send(error_response(id, error_code::kInvalidParams, "Missing tool name"));
        return false;
    }
    const Tool* tool = server_.find(name->as_string());
    if (!tool) {
        send(error_response(id, error_code::kInvalidParams, "Unknown tool: " + name->as_string()));
        return false;
    }
    const json::Value* arguments = params->get("arguments");
    if (arguments && !arguments->is_object() && !arguments->is_null()) {
        send(error_response(id, error_code::kInvalidParams, "Tool arguments must be an object"));
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(
            Call{id, tool, arguments && arguments->is_object() ? *arguments : json::Object{}});
    }
    return true;
}

bool Session::take_cancelled(const json::Value& id) {
    std::lock_guard lock(mutex_);
    // Looked at twice a call: the id is written out only when some call was cancelled.
    return !cancelled_.empty() && cancelled_.erase(json::write_compact(id)) > 0;
}

void Session::execute(const Call& call) {
    try {
        if (take_cancelled(call.id))
            return;
        const std::optional<CallResult> result = result_of(call);
        // The client gave up on a call cancelled while it ran: it expects no answer.
        if (take_cancelled(call.id))
            return;
        if (!result || !write_answer(call.id, *result)) {
            send(error_response(call.id, error_code::kInternalError, "Internal error"));
        }
    } catch (const std::exception& e) {
        std::cerr << "Tool call not answered: " << e.what() << '\n';
    }
}

// Made while it is written, the whole line under the lock. False when
// making or writing it failed, so that the call is still answered: a line
// that failed part way is ended first, so that the answer begins a line of
// its own (the client drops the broken one).
bool Session::write_answer(const json::Value& id, const CallResult& result) {
    std::lock_guard lock(send_mutex_);
    bool handed_on = false;  // a part went to the sink, maybe only in part
    const MessageSink counted = [this, &handed_on](std::string_view part) {
        handed_on = true;
        sink_(part);
    };
    try {
        write_call_response(id, result, counted);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Tool call answer not written: " << e.what() << '\n';
    }
    if (handed_on) {
        try {
            sink_("\n");
        } catch (const std::exception& e) {
            std::cerr << "Could not write a message: " << e.what() << '\n';
        }
    }
    return false;
}

std::optional<CallResult> Session::result_of(const Call& call) const {
    try {
        if (call.tool->validator) {
            if (auto problem = call.tool->validator(call.arguments)) {
                return CallResult::error(*problem);
            }
        }
        return call.tool->handler(call.arguments);
    } catch (const ToolError& e) {
        return CallResult::error(e.what());
    } catch (const std::exception& e) {
        std::cerr << "Tool " << call.tool->name << " failed: " << e.what() << '\n';
        return CallResult::error("Error executing tool " + call.tool->name + ": " + e.what());
    } catch (...) {
        std::cerr << "Tool " << call.tool->name << " failed\n";
        return std::nullopt;
    }
}

void Session::send(std::string message) {
    message += '\n';
    std::lock_guard lock(send_mutex_);
    try {
        sink_(message);
    } catch (const std::exception& e) {
        std::cerr << "Could not write a message: " << e.what() << '\n';
    }
}

}  // namespace hdb::mcp
