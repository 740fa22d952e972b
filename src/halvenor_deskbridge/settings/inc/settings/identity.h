#pragma once
// Who the program is: shown in the panel, sent to the AI clients and to the
// update service.
#include <cstddef>
#include <string_view>

namespace hdb::settings {

inline constexpr std::string_view APP_NAME = "Halvenor Deskbridge";
// The MCP server's name and its entry in every AI client's configuration.
inline constexpr std::string_view APP_ID = "halvenor-deskbridge";
inline constexpr std::string_view APP_VERSION = "1.7.7";

// Most characters of the notes pinned for the AI.
inline constexpr std::size_t PIN_MAX = 2000;

}  // namespace hdb::settings
