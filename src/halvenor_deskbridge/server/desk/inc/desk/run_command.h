#pragma once
// The run_command action: one PowerShell command line on the user's
// computer, for users who granted full access, within the folder limits and
// after confirmation; its exit code and output go back to the AI.
#include <string>
#include <string_view>

#include "core/action.h"

namespace hdb::server {

// The most characters of output handed back; the start is cut.
inline constexpr size_t kCommandOutputMax = 4000;

std::string run_command(std::string_view command, std::string_view cwd = "", int64_t timeout = 60);

namespace actions {
const Action& run_command();
}  // namespace actions

}  // namespace hdb::server
