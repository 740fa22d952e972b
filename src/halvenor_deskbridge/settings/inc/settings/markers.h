#pragma once
// The running marker of a client's server: written while the server runs,
// read by the panel to show the connection state.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace hdb::settings {

// Writes {"pid": <this process>, "started": <now>} to alive_file(client) and
// returns the clean-up that deletes it again while it still names this
// process; the clean-up also runs at normal process exit. When the marker
// cannot be written the clean-up does nothing. Throws FileError only when
// the data folder cannot be created.
std::function<void()> mark_server_running(std::string_view client);

// Deletes alive_file(client) while it names this process; nothing else.
// Safe before the marker exists, so an interrupt handler can be armed with
// it before the marker is written.
void clear_server_running(std::string_view client);

// The `started` time of the client's server while it runs; nothing when
// the marker is missing, unreadable or malformed, or its process has ended
// (a process that merely reuses the id started later than the marker says
// and does not count).
std::optional<double> server_started(std::string_view client);

// Whether a process with that id is running.
bool pid_alive(int64_t pid);

}  // namespace hdb::settings
