#pragma once
// The connection state of each offered AI client, worked out from its
// registration, its process, its server's running marker and (for Claude
// Desktop) its sign-in log; and the settings changes behind connecting a
// client and choosing the one that works.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gui/clients.h"
#include "settings/damaged.h"
#include "settings/settings.h"

namespace hdb::gui {

// The six states; other parts compare these texts.
inline constexpr std::string_view kOff = "off";
inline constexpr std::string_view kClosed = "closed";
inline constexpr std::string_view kConnecting = "connecting";
inline constexpr std::string_view kSignedOut = "signed_out";
inline constexpr std::string_view kReload = "reload";
inline constexpr std::string_view kActive = "active";

// Seconds a client that just started may take to start its server.
inline constexpr double kConnectingGrace = 40.0;

// The states that make the heartbeat poll at every beat.
bool is_waiting_state(std::string_view state);

using StateMap = std::map<std::string, std::string>;

// "claude" first, then every other offered client in table order.
std::vector<std::string> ai_keys(const ClientTable& clients);

// The poll's knowledge between polls: when each client was first seen
// running after having been seen closed. Used by the poll thread only.
class StatePoller {
  public:
    explicit StatePoller(const ClientTable& clients) : clients_(clients) {}

    // One of the six states; any ordinary failure gives "off".
    std::string compute(const std::string& key);
    // Every offered client's state.
    StateMap poll_all();
    // Fills the connected-client list on the first run, and writes a
    // connected client's server entry again when it vanished.
    void self_heal(const ClientRecord& record);

  private:
    const ClientTable& clients_;
    std::map<std::string, std::optional<double>> opened_at_;
};

// settings.json could not be read as settings; nothing was written.
class SettingsUnsafe : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the panel shows while settings.json cannot be used: the file, the
// copy kept of it, and that the panel leaves it alone.
std::string settings_notice(const settings::DamagedFile& damage);

// Loads the settings, applies `change` and saves them; refuses (throws
// SettingsUnsafe) while the file on disk is damaged or unreadable, so the
// user's own file is never replaced by defaults. settings::FileError when
// the save fails.
settings::Settings change_settings(const std::function<void(settings::Settings&)>& change);

// Records that the user connected or disconnected a client.
void remember_connected(const std::string& key, bool on);

// Makes the client the one that works (connecting it in the list first).
void use_ai(const std::string& key);

// The modification times (ns) of every offered client's running marker;
// 0 for a missing one.
std::vector<int64_t> alive_signature(const std::vector<std::string>& keys);

}  // namespace hdb::gui
