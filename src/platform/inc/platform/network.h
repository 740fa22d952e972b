#pragma once
// A TCP reachability probe: whether a connection to a host and port can be
// opened at all. Nothing here throws.
#include <cstdint>
#include <string>

namespace hdb::platform {

// Opens a TCP connection to `host` and `port`, trying each address the name
// resolves to, within `timeout_seconds` in all, and closes it at once. The
// empty text when a connection was made, else a short English name of the
// failure: "name not resolved", "connection refused", "timed out",
// "network unreachable" or "connection failed".
std::string tcp_probe(const std::string& host, uint16_t port, double timeout_seconds);

}  // namespace hdb::platform
