#pragma once
// TCP over the IPv4 loopback address, for requests between two processes of
// this program on the same computer. The socket is closed when its owner
// goes; nothing here throws.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::platform {

// The process that holds a socket, and whether it runs as the same user, in
// the same logon session, as this process.
struct SocketOwner {
    uint32_t pid = 0;
    bool same_user = false;
};

class LoopbackSocket {
  public:
    static constexpr double kNoTimeLimit = std::numeric_limits<double>::infinity();

    LoopbackSocket() = default;
    ~LoopbackSocket();
    LoopbackSocket(LoopbackSocket&& other) noexcept;
    LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool valid() const { return handle_ != kNone; }

    // A socket listening on 127.0.0.1 at a free port that the system picks;
    // invalid when that fails.
    static LoopbackSocket listen(int backlog);
    // A connection to 127.0.0.1:`port`, made within `timeout_seconds`;
    // invalid when refused, timed out or failed.
    static LoopbackSocket connect(uint16_t port, double timeout_seconds);

    // The local port; 0 when it cannot be read.
    uint16_t port() const;

    enum class Accepted { Connection, TimedOut, Failed };
    // Waits at most `timeout_seconds` for the next connection of a
    // listening socket and stores it in `connection`.
    Accepted accept(double timeout_seconds, LoopbackSocket& connection) const;

    bool send_all(std::string_view bytes) const;
    // One read of at most `max_bytes` within `timeout_seconds` (kNoTimeLimit:
    // as long as it takes): the bytes that arrived ("" when the other side
    // closed), nothing on a time-out or an error.
    std::optional<std::string> receive_once(size_t max_bytes, double timeout_seconds) const;

    // Whether the process at the other end of this connection runs as the
    // same user, in the same logon session, as this process (Windows: the
    // owner of the peer's endpoint in the TCP table and its token; Linux: the
    // owner of the peer's socket). False whenever that cannot be settled.
    bool peer_is_same_user() const;

    // Shuts both directions down, so that a thread blocked in a receive on
    // this socket sees the end; the socket stays owned until it goes.
    void shut_down() const;

  private:
    static constexpr intptr_t kNone = -1;
    explicit LoopbackSocket(intptr_t handle) : handle_(handle) {}
    void close();
    intptr_t handle_ = kNone;
};

// The owner of the IPv4 listener on 127.0.0.1 and `port` (not one on
// 0.0.0.0): the listener rows of the extended TCP table on Windows,
// /proc/net/tcp and the processes' descriptors on Linux. Where the table
// names no owner (Wine never does), the process `claimed_pid` counts as the
// owner when one of its own handles is a socket bound to that address and
// port; else the owner's pid is 0. Nothing when no such listener is found or
// the table cannot be read.
std::optional<SocketOwner> loopback_listener_owner(uint16_t port, uint32_t claimed_pid);

}  // namespace hdb::platform
