#pragma once
// Which processes run, where their programs live and how long ago they
// started, straight from the system's process functions (no other program
// is started). The AI-client registration tells from these whether a client
// runs; the administrator bridge checks a peer's program path.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes.h"

namespace hdb::procs {

// The process list is not available; callers fall back to asking otherwise.
class SnapshotError : public std::runtime_error {
  public:
    SnapshotError() : std::runtime_error("snapshot") {}
};

// Process id and executable file name of every process, in snapshot order.
// Throws SnapshotError.
std::vector<platform::ProcessEntry> windows_processes();

// Full path of the process's executable; "" whenever it cannot be read.
std::string windows_image_path(uint32_t pid);

// The first process in snapshot order whose executable name (lower case,
// one ".exe" dropped) is one of `names` (treated the same way) and, when
// `path_regex` is given and not empty, whose image path contains a match of
// it, ignoring case. Throws SnapshotError, and text::RegexError for a
// pattern that does not compile.
std::optional<uint32_t> find(const std::vector<std::string>& names,
                             std::optional<std::string_view> path_regex = std::nullopt);

// Seconds since the process started, never below 0; nothing when the
// process cannot be asked.
std::optional<double> age(uint32_t pid);

}  // namespace hdb::procs
