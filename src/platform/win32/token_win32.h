#pragma once
// The user of a process's access token, for the checks that a peer, a
// listener or a file belongs to the user this process runs as.
#include <windows.h>

#include <optional>
#include <vector>

namespace hdb::platform {

// The user SID of the process's token, as bytes; nothing when it cannot be
// read.
std::optional<std::vector<unsigned char>> token_user_sid(HANDLE process);

// The bytes of a SID.
std::vector<unsigned char> sid_bytes(PSID sid);

}  // namespace hdb::platform
