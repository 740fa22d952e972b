#pragma once
// Keeps the computer and its display awake while the user wants it (keep
// awake, or away and answering in the chat) and no emergency stop is set.
namespace hdb::server {

inline constexpr double kKeepAwakePeriod = 30;

// One cycle: true when it told Windows the system and display are in use.
bool keep_awake_once();

// Starts the background thread that runs a cycle every 30 seconds, from now.
void keep_awake_loop();

}  // namespace hdb::server
