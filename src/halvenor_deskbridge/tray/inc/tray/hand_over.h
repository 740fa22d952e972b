#pragma once
// One control panel per Windows logon. The running panel holds a named
// mutex and listens on a loopback port written to gui.port in the data
// folder; a later start asks it over that port to come forward and ends.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/loopback.h"

namespace hdb::tray {

// "Local\" keeps the name inside the current logon: each user has a panel.
inline constexpr std::string_view kMutexName = "Local\\HalvenorDeskbridge.Panel";
// The show request and its answer, fixed in both roles.
inline constexpr std::string_view kShowRequest = "HDB:SHOW\n";
inline constexpr std::string_view kShowAck = "OK";
static_assert(kShowRequest.size() == 9 && kShowAck.size() == 2);

// True when this process may run the panel: it holds the claim now, or the
// system could not be asked (the panel then starts anyway). False when
// another panel holds it.
bool acquire_single_instance();

// Asks the running panel to come forward, in passes 0.4 s apart until it
// answers (true), this process obtains the claim because the other panel
// ended (false), or `wait` seconds have passed (true). One full pass always
// runs. `acquire` is the claim to try in each pass.
bool hand_over_to_running(double wait = 15.0,
                          const std::function<bool()>& acquire = acquire_single_instance);

// One show request to the port named by gui.port; true when a panel
// acknowledged it. A missing or malformed port file gives false.
bool ask_running_to_show(double timeout = 1.5);

// gui.port in the data folder.
std::string port_file();

// The port that the text of gui.port names: decimal digits between
// surrounding white space, 1 to 65535; nothing otherwise.
std::optional<uint16_t> parse_port(std::string_view text);

// Answers show requests on a thread of its own until it is stopped or
// destroyed. Only connections from processes of the same user and session
// are heard; every other connection is closed unanswered.
class ShowListener {
  public:
    ShowListener(platform::LoopbackSocket socket, std::function<void()> on_show);
    ~ShowListener();
    ShowListener(const ShowListener&) = delete;
    ShowListener& operator=(const ShowListener&) = delete;

    uint16_t port() const { return port_; }
    // Ends the loop, closes the socket and removes gui.port while it still
    // names this listener. Further calls do nothing.
    void stop();

  private:
    void serve();
    void answer(const platform::LoopbackSocket& connection);

    platform::LoopbackSocket socket_;
    std::function<void()> on_show_;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Listens on a free loopback port and writes it to gui.port; nothing when
// the socket, the data folder or the port file cannot be set up.
std::unique_ptr<ShowListener> listen_for_show(std::function<void()> on_show);

// Stops and releases the listener; nothing happens for none.
void stop_listening(std::unique_ptr<ShowListener>& listener);

}  // namespace hdb::tray
