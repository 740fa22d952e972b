// The single-instance claim and the show request between two panels.
#include <exception>
#include <iostream>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "settings/home.h"
#include "tray/hand_over.h"

namespace hdb::tray {

namespace {

constexpr double kPassPause = 0.4;
constexpr double kListenerReadSeconds = 2.0;
// How long one wait for a connection lasts before the loop looks whether it
// has been stopped.
constexpr double kAcceptSlice = 0.5;
constexpr size_t kListenerReadMax = 32;
constexpr size_t kRequesterReadMax = 16;

std::optional<uint16_t> port_in_file() {
    const platform::ReadResult file = platform::read_file(port_file());
    if (file.status != platform::ReadStatus::Ok) {
        return std::nullopt;
    }
    return parse_port(file.bytes);
}

bool white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string port_file() {
    return settings::home_dir() + "/gui.port";
}

std::optional<uint16_t> parse_port(std::string_view text) {
    while (!text.empty() && white(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && white(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

bool acquire_single_instance() {
    return platform::claim_instance(std::string(kMutexName)) != platform::InstanceClaim::Taken;
}

bool hand_over_to_running(double wait, const std::function<bool()>& acquire) {
    platform::Clock& clock = platform::clock();
    const double deadline = clock.monotonic() + wait;
    for (;;) {
        if (ask_running_to_show()) {
            return true;
        }
        if (acquire()) {
            return false;
        }
        if (clock.monotonic() >= deadline) {
            return true;
        }
        clock.sleep(kPassPause);
    }
}

bool ask_running_to_show(double timeout) {
    const auto port = port_in_file();
    if (!port) {
        return false;
    }
    const platform::LoopbackSocket connection = platform::LoopbackSocket::connect(*port, timeout);
    if (!connection.valid() || !connection.send_all(kShowRequest)) {
        return false;
    }
    const auto answer = connection.receive_once(kRequesterReadMax, timeout);
    return answer && answer->starts_with(kShowAck);
}

ShowListener::ShowListener(platform::LoopbackSocket socket, std::function<void()> on_show)
    : socket_(std::move(socket)), on_show_(std::move(on_show)), port_(socket_.port()) {
    thread_ = std::thread([this] { serve(); });
}

ShowListener::~ShowListener() {
    stop();
}

void ShowListener::stop() {
    if (stopping_.exchange(true)) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    socket_ = platform::LoopbackSocket();
    const platform::ReadResult file = platform::read_file(port_file());
    if (file.status == platform::ReadStatus::Ok && parse_port(file.bytes) == port_) {
        platform::remove_file(port_file());
    }
}

void ShowListener::serve() {
    while (!stopping_) {
        platform::LoopbackSocket connection;
        switch (socket_.accept(kAcceptSlice, connection)) {
            case platform::LoopbackSocket::Accepted::Connection:
                answer(connection);
                break;
            case platform::LoopbackSocket::Accepted::Failed:
                // A passing failure must not end the listener; only stop() does.
                platform::clock().sleep(kAcceptSlice);
                break;
            case platform::LoopbackSocket::Accepted::TimedOut:
            default:
                break;
        }
    }
}

void ShowListener::answer(const platform::LoopbackSocket& connection) {
    // One read as soon as anything arrives, before the owner look-up (which
    // may take a while): a request split in two never joins up meanwhile.
    const auto request = connection.receive_once(kListenerReadMax, kListenerReadSeconds);
    if (!request || *request != kShowRequest) {
        return;
    }
    // Only a process of this user in this session may bring the panel up;
    // when that cannot be settled the request is not heard.
    if (!connection.peer_is_same_user() || !connection.send_all(kShowAck)) {
        return;
    }
    try {
        on_show_();
    } catch (const std::exception& error) {
        std::cerr << "show request: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "show request failed\n";
    }
}

std::unique_ptr<ShowListener> listen_for_show(std::function<void()> on_show) {
    platform::LoopbackSocket socket = platform::LoopbackSocket::listen(4);
    if (!socket.valid() || socket.port() == 0) {
        return nullptr;
    }
    const std::string port = std::to_string(socket.port());
    try {
        settings::ensure_home();
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!platform::replace_file(port_file(), port)) {
        return nullptr;
    }
    return std::make_unique<ShowListener>(std::move(socket), std::move(on_show));
}

void stop_listening(std::unique_ptr<ShowListener>& listener) {
    if (listener) {
        listener->stop();
        listener.reset();
    }
}

}  // namespace hdb::tray
