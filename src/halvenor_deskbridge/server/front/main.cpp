#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "elevation/bridge.h"
#include "front/front.h"
#include "front/keep_awake.h"
#include "front/server.h"
#include "gate/stop_gate.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/memory.h"
#include "settings/home.h"
#include "settings/markers.h"

namespace hdb::server {
namespace {

bool has(const std::vector<std::string>& args, std::string_view option) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == option)
            return true;
    }
    return false;
}

// Ends the process at once: no exit hooks, no waiting for other threads.
[[noreturn]] void end_process(int status) {
    std::cout.flush();
    std::fflush(stdout);
    std::_Exit(status);
}

// The running marker's clean-up, for an interrupt that ends the process.
std::function<void()> interrupted_clear;

extern "C" void on_interrupt(int) {
    if (interrupted_clear)
        interrupted_clear();
    end_process(0);
}

void clear_on_interrupt(std::function<void()> clear) {
    interrupted_clear = std::move(clear);
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
#ifdef SIGBREAK
    std::signal(SIGBREAK, on_interrupt);
#endif
#ifdef SIGPIPE
    // A write to a closed output fails instead of killing the process; the
    // loop's writer then ends the server (see `run_until_closed`).
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// Serves the client until it closes our input or our output: either way the
// session is over, the marker goes and the process ends with status 0.
[[noreturn]] void run_until_closed(const mcp::Server& server, const std::function<void()>& clear) {
    // Requests are read from std::cin's own buffer, filled by one read of
    // whatever the pipe holds, instead of one C-library call a byte.
    std::ios::sync_with_stdio(false);
    // A picture's buffers are made anew at every call, and its reply is
    // megabytes long.
    platform::keep_freed_memory();
    platform::widen_standard_output();
    try {
        server.run(std::cin, [&clear](std::string_view part) {
            if (!platform::write_standard_output(part)) {
                clear();
                end_process(0);
            }
        });
    } catch (...) {
        // Whatever ended the loop, the client is gone: clean up and leave.
    }
    clear();
    end_process(0);
}

}  // namespace

int main(const std::vector<std::string>& args) {
    settings::ensure_home();
    set_client(
        client_name(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end())));
    const mcp::Server server = make_server();

    if (has(args, "--elevated-bridge")) {
        // The copy that the administrator task starts: nothing of the
        // server runs here but the bridge, which needs no console window.
        platform::release_console();
        end_process(elevation::elevated_bridge());
    }
    platform::set_env("HDB_CLIENT", client_key());
    // The stream is relayed byte for byte, or served here.
    platform::set_binary_stdio();
    if (!has(args, "--no-elevate") && elevation::launcher_bridge()) {
        // The elevated copy served the client's whole connection.
        end_process(0);
    }

    // Armed before the marker exists: an interrupt at any moment from here on
    // leaves no marker behind.
    clear_on_interrupt([key = client_key()] { settings::clear_server_running(key); });
    const auto clear = settings::mark_server_running(client_key());
    keep_awake_loop();
    run_until_closed(server, clear);
}

}  // namespace hdb::server
