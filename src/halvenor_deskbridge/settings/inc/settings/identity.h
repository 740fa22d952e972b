#pragma once
// Who the program is: shown in the panel, sent to the AI clients and to the
// update service.
#include <cstddef>
#include <string_view>

#include "hdb_version.h"

namespace hdb::settings {

inline constexpr std::string_view kAppName = "Halvenor Deskbridge";
// The MCP server's name and its entry in every AI client's configuration.
inline constexpr std::string_view kAppId = "halvenor-deskbridge";
inline constexpr std::string_view kAppVersion = HDB_APP_VERSION;

// Most characters of the notes pinned for the AI.
inline constexpr std::size_t kPinMax = 2000;

}  // namespace hdb::settings
