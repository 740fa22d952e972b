#pragma once
// One run of the message loop. Two threads take turns at two roles: the
// reader answers requests at once and queues tool calls; the executor runs
// the queued calls one at a time in arrival order. A reader that queues a
// call while none runs runs it itself, so a quick call costs no thread
// switch; when the call lasts longer than a moment the other thread takes
// over reading, so that pings and listings are still answered.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "json/value.h"
#include "mcp/server.h"

namespace hdb::mcp {

class Session {
  public:
    Session(const Server& server, std::istream& in, const MessageSink& sink);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Returns when the input has ended and every queued call is answered.
    void run();

  private:
    struct Call {
        json::Value id;
        const Tool* tool = nullptr;
        json::Value arguments;
    };

    using Clock = std::chrono::steady_clock;
    // How long a call may keep the reader busy before the other thread reads.
    static constexpr auto kTakeoverDelay = std::chrono::milliseconds(100);
    // How long after a call the other thread keeps looking for long calls
    // before it sleeps until woken.
    static constexpr auto kKeepWatching = std::chrono::seconds(10);

    void take_turns();
    void read_lines(std::unique_lock<std::mutex>& lock);
    bool execute_queued(std::unique_lock<std::mutex>& lock);

    // Whether the line queued a tool call.
    bool handle_line(const std::string& line);
    bool handle_message(const json::Value& message);
    bool handle_request(const json::Value& id, const std::string& method,
                        const json::Value* params);
    void handle_notification(const std::string& method, const json::Value* params);
    bool queue_call(const json::Value& id, const json::Value* params);
    void execute(const Call& call);
    bool write_answer(const json::Value& id, const CallResult& result);
    // The tool's result; nothing when it failed with something else than
    // an exception, which only a JSON-RPC error answers.
    std::optional<CallResult> result_of(const Call& call) const;
    bool take_cancelled(const json::Value& id);
    void send(std::string message);

    const Server& server_;
    std::istream& in_;
    const MessageSink& sink_;
    std::mutex send_mutex_;

    std::mutex mutex_;
    std::condition_variable state_changed_;
    std::deque<Call> calls_;
    std::set<std::string> cancelled_;   // request ids as compact JSON
    bool reading_ = false;              // one thread holds the reading role
    bool executing_ = false;            // a call runs
    bool call_pauses_reading_ = false;  // on the thread that holds the reading role
    Clock::time_point call_started_;
    bool dozing_ = false;  // the other thread sleeps until woken
    bool input_ended_ = false;
};

}  // namespace hdb::mcp
