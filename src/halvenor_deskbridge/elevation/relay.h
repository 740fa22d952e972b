#pragma once
// The two pump threads of one side of the relay, and the wait for the first
// of them to stop.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::elevation {

struct RelayDirection {
    std::function<std::optional<std::string>()> read;
    std::function<bool(std::string_view)> write;
};

// One chunk of at most kRelayChunk bytes from a reader that fills a buffer
// and tells how much it read (0 at the end, nothing on failure).
std::optional<std::string> read_chunk(
    const std::function<std::optional<size_t>(char*, size_t)>& read);

// Starts one thread per direction and returns once either has stopped. The
// threads are not joined: one may stay blocked in a read until the process
// ends, which follows at once; what they use must be shared with them.
void relay_until_one_ends(RelayDirection first, RelayDirection second);

}  // namespace hdb::elevation
