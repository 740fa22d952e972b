#pragma once
// One run of the message loop: the reading thread answers requests at once
// and queues tool calls for a single worker thread.
#include <condition_variable>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "json/value.h"
#include "mcp/server.h"

namespace hdb::mcp {

class Session {
  public:
    Session(const Server& server, const MessageSink& sink);
    // Joins the worker after the queued calls are answered.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void read_all(std::istream& in);
    // Handles one incoming line; public for tests of single messages.
    void handle_line(const std::string& line);

  private:
    struct Call {
        json::Value id;
        const Tool* tool = nullptr;
        json::Value arguments;
    };

    void handle_message(const json::Value& message);
    void handle_request(const json::Value& id, const std::string& method,
                        const json::Value* params);
    void handle_notification(const std::string& method, const json::Value* params);
    void queue_call(const json::Value& id, const json::Value* params);
    void work();
    std::string answer(const Call& call) const;
    bool take_cancelled(const json::Value& id);
    void send(const std::string& message);

    const Server& server_;
    const MessageSink& sink_;
    std::mutex send_mutex_;

    std::mutex queue_mutex_;
    std::condition_variable queue_changed_;
    std::deque<Call> calls_;
    std::set<std::string> cancelled_;  // request ids as compact JSON
    bool closing_ = false;
    std::thread worker_;
};

}  // namespace hdb::mcp
