// The launcher's side of the hand-over: the server that the AI client
// started hands the client's whole connection to the elevated copy.
#include <exception>
#include <memory>

#include "elevation/bridge.h"
#include "elevation/queries.h"
#include "elevation/task.h"
#include "json/parse.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/loopback.h"
#include "platform/processes.h"
#include "relay.h"
#include "settings/home.h"

namespace hdb::elevation {

namespace {

constexpr int kBacklog = 1;
constexpr size_t kTokenReceiveMax = 80;
constexpr double kTokenReceiveTimeout = 5.0;

// Deletes the request when the wait ends, but only while it is still ours:
// another launcher may have written its own over it meanwhile.
class RequestCleanup {
  public:
    explicit RequestCleanup(std::string token) : token_(std::move(token)) {}
    ~RequestCleanup() {
        try {
            const platform::ReadResult read = platform::read_file(request_file());
            if (read.status == platform::ReadStatus::NotFound) {
                return;
            }
            const json::Value* token = nullptr;
            json::Value request;
            try {
                request = json::parse(read.bytes);
                token = request.is_object() ? request.get("token") : nullptr;
            } catch (const std::exception&) {
                // Unparsable: the bridge left it, and nobody can use it.
            }
            if (token == nullptr ||
                (token->is_string() && same_secret(token->as_string(), token_))) {
                platform::remove_file(request_file());
            }
        } catch (...) {
            // The file is normally gone by now; nothing depends on this.
        }
    }
    RequestCleanup(const RequestCleanup&) = delete;
    RequestCleanup& operator=(const RequestCleanup&) = delete;

  private:
    std::string token_;
};

// Waits for the bridge until the deadline: the first connection whose one
// receive is exactly the token line. Any other peer is turned away.
std::optional<platform::LoopbackSocket> admit_bridge(const platform::LoopbackSocket& listener,
                                                     std::string_view expected, double timeout) {
    const double deadline = platform::clock().monotonic() + timeout;
    while (platform::clock().monotonic() < deadline) {
        platform::LoopbackSocket connection;
        if (listener.accept(timeout, connection) !=
            platform::LoopbackSocket::Accepted::Connection) {
            return std::nullopt;
        }
        const std::string line =
            connection.receive_once(kTokenReceiveMax, kTokenReceiveTimeout).value_or("");
        if (same_secret(line, expected)) {
            return connection;
        }
    }
    return std::nullopt;
}

// Everything up to the admitted bridge; nothing when the hand-over did not
// happen. The listener is closed and the request removed on every way out.
std::optional<platform::LoopbackSocket> hand_over(const std::string& token, double timeout) {
    const RequestCleanup cleanup(token);
    try {
        const platform::LoopbackSocket listener = platform::LoopbackSocket::listen(kBacklog);
        if (!listener.valid()) {
            return std::nullopt;
        }
        settings::ensure_home();
        BridgeRequest request;
        request.port = listener.port();
        request.token = token;
        request.pid = platform::current_pid();
        request.time = platform::clock().wall();
        request.client = platform::get_env("HDB_CLIENT").value_or("");
        if (request.client.empty()) {
            request.client = "claude";
        }
        if (request.port == 0 || !platform::replace_file(request_file(), request_text(request))) {
            return std::nullopt;
        }
        const platform::RunResult run = run_schtasks({"/Run", "/TN", std::string(kTaskName)});
        if (!run.started || run.timed_out || run.exit_code != 0) {
            return std::nullopt;
        }
        return admit_bridge(listener, token_line(token), timeout);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool launcher_bridge(double timeout) {
    if (is_elevated() || !enabled()) {
        return false;
    }
    const std::string token = new_token();
    std::optional<platform::LoopbackSocket> admitted = hand_over(token, timeout);
    if (!admitted) {
        return false;
    }
    // Shared with the pumps, which may still be blocked in it when we return.
    const auto bridge = std::make_shared<platform::LoopbackSocket>(std::move(*admitted));
    relay_until_one_ends(
        {[] { return read_chunk(platform::read_standard_input); },
         [bridge](std::string_view bytes) { return bridge->send_all(bytes); }},
        {[bridge] {
             return bridge->receive_once(kRelayChunk, platform::LoopbackSocket::kNoTimeLimit);
         },
         [](std::string_view bytes) { return platform::write_standard_output(bytes); }});
    bridge->shut_down();
    return true;
}

}  // namespace hdb::elevation
