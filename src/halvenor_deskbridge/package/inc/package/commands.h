#pragma once
// The program's own command lines: the server entry that every client
// configuration is built from, and the command that starts the control
// panel. Both executables ship in one folder, so each is the other's
// neighbour.
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace hdb::package {

inline constexpr std::string_view kServerExeName = "HalvenorDeskbridge-Server.exe";
// The panel is started here by this build's own processes (the server's
// open_panel, a client's restart), so it is the program this build makes;
// the server's name is the one the clients' configuration files hold.
#ifdef _WIN32
inline constexpr std::string_view kGuiExeName = "HalvenorDeskbridge.exe";
#else
inline constexpr std::string_view kGuiExeName = "HalvenorDeskbridge";
#endif
// The client a server started without HDB_CLIENT serves.
inline constexpr std::string_view kDefaultClient = "claude";

// {"command": <HalvenorDeskbridge-Server.exe beside this program>, "args": [],
//  "env": {"HDB_CLIENT": client}}, a new record at every call.
json::Value server_entry(std::string_view client = kDefaultClient);

// The command line that starts the control panel: kGuiExeName beside this
// program.
std::vector<std::string> gui_command();

}  // namespace hdb::package
