#pragma once
// Parts of the file back-ends that do not depend on the platform.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::platform {

// A name beside `path` that nobody can work out beforehand: the process id,
// a counter of this process and random bytes.
std::string temporary_name_beside(const std::string& path, uint64_t process_id);

// How many names a ReplacementFile tries when one is taken already, and how
// many times an append replaces a link found at its name.
inline constexpr int kNameAttempts = 4;

// "<prefix><32 random hex digits><suffix>": a name for a new private
// temporary file; nothing when the system generator failed.
std::optional<std::string> private_temp_name(std::string_view prefix, std::string_view suffix);

// How long a FileLock waits between two attempts.
inline constexpr double kLockPollSeconds = 0.01;

}  // namespace hdb::platform
