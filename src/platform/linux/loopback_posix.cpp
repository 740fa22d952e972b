// Loopback TCP with POSIX sockets; the peer's owner from /proc/net/tcp.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/loopback.h"

namespace hdb::platform {

namespace {

// poll's time-out: -1 waits without limit.
int milliseconds(double seconds) {
    if (std::isinf(seconds)) {
        return -1;
    }
    return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
}

sockaddr_in loopback_address(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool wait_for(int fd, short events, double timeout_seconds) {
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, milliseconds(timeout_seconds));
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

std::optional<sockaddr_in> endpoint(int fd, bool peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                            : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0 || address.sin_family != AF_INET) {
        return std::nullopt;
    }
    return address;
}

// "0100007F:1F90" as /proc/net/tcp writes an IPv4 endpoint: the address in
// memory order as one hexadecimal word, then the port.
bool same_endpoint(const std::string& text, const sockaddr_in& address) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    try {
        const unsigned long host = std::stoul(text.substr(0, colon), nullptr, 16);
        const unsigned long port = std::stoul(text.substr(colon + 1), nullptr, 16);
        return host == address.sin_addr.s_addr && port == ntohs(address.sin_port);
    } catch (const std::exception&) {
        return false;
    }
}

// The columns of /proc/net/tcp that name a socket and its owner.
struct TcpRow {
    std::string local;
    std::string remote;
    std::string state;
    long long uid = -1;
    std::string inode;
};

template <typename Visit>
void each_tcp_row(Visit visit) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, queues, timer, retransmits, timeout;
        TcpRow row;
        if (fields >> slot >> row.local >> row.remote >> row.state >> queues >> timer >>
            retransmits >> row.uid >> timeout >> row.inode) {
            if (!visit(row)) {
                return;
            }
        }
    }
}

// The process that holds the socket with this inode among its descriptors.
std::optional<uint32_t> socket_holder(const std::string& inode) {
    const std::string wanted = "socket:[" + inode + "]";
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code fd_error;
        for (const auto& fd :
             std::filesystem::directory_iterator(process.path() / "fd", fd_error)) {
            std::error_code link_error;
            if (std::filesystem::read_symlink(fd.path(), link_error).string() == wanted) {
                return static_cast<uint32_t>(std::stoul(name));
            }
        }
    }
    return std::nullopt;
}

constexpr const char* kListening = "0A";

}  // namespace

void LoopbackSocket::close() {
    if (valid()) {
        ::close(static_cast<int>(handle_));
        handle_ = kNone;
    }
}

LoopbackSocket LoopbackSocket::listen(int backlog) {
    LoopbackSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return {};
    }
    const sockaddr_in address = loopback_address(0);
    const int fd = static_cast<int>(socket.handle_);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
        return {};
    }
    return socket;
}

LoopbackSocket LoopbackSocket::connect(uint16_t port, double timeout_seconds) {
    LoopbackSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid()) {
        return {};
    }
    const int fd = static_cast<int>(socket.handle_);
    const sockaddr_in address = loopback_address(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS || !wait_for(fd, POLLOUT, timeout_seconds)) {
            return {};
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            return {};
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return socket;
}

uint16_t LoopbackSocket::port() const {
    const auto address = valid() ? endpoint(static_cast<int>(handle_), false) : std::nullopt;
    return address ? ntohs(address->sin_port) : 0;
}

LoopbackSocket::Accepted LoopbackSocket::accept(double timeout_seconds,
                                                LoopbackSocket& connection) const {
    if (!valid()) {
        return Accepted::Failed;
    }
    const int fd = static_cast<int>(handle_);
    if (!wait_for(fd, POLLIN, timeout_seconds)) {
        return Accepted::TimedOut;
    }
    const int accepted = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) {
        return errno == EINTR || errno == ECONNABORTED || errno == EAGAIN ? Accepted::TimedOut
                                                                          : Accepted::Failed;
    }
    connection = LoopbackSocket(accepted);
    return Accepted::Connection;
}

bool LoopbackSocket::send_all(std::string_view bytes) const {
    while (valid() && !bytes.empty()) {
        const ssize_t sent =
            ::send(static_cast<int>(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return valid();
}

std::optional<std::string> LoopbackSocket::receive_once(size_t max_bytes,
                                                        double timeout_seconds) const {
    if (!valid() || !wait_for(static_cast<int>(handle_), POLLIN, timeout_seconds)) {
        return std::nullopt;
    }
    std::string bytes(max_bytes, '\0');
    ssize_t got = 0;
    do {
        got = ::recv(static_cast<int>(handle_), bytes.data(), bytes.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

bool LoopbackSocket::peer_is_same_user() const {
    if (!valid()) {
        return false;
    }
    const auto peer = endpoint(static_cast<int>(handle_), true);
    const auto local = endpoint(static_cast<int>(handle_), false);
    if (!peer || !local) {
        return false;
    }
    // The peer's socket is the row whose local end is our peer and whose
    // remote end is us; its uid column names its owner.
    bool same_user = false;
    each_tcp_row([&](const TcpRow& row) {
        if (same_endpoint(row.local, *peer) && same_endpoint(row.remote, *local)) {
            same_user = row.uid == static_cast<long long>(::getuid());
            return false;
        }
        return true;
    });
    return same_user;
}

void LoopbackSocket::shut_down() const {
    if (valid()) {
        ::shutdown(static_cast<int>(handle_), SHUT_RDWR);
    }
}

// Every holder of a socket is found here, so the claimed owner needs no
// question of its own.
std::optional<SocketOwner> loopback_listener_owner(uint16_t port,
                                                   [[maybe_unused]] uint32_t claimed_pid) {
    const sockaddr_in wanted = loopback_address(port);
    std::optional<SocketOwner> owner;
    each_tcp_row([&](const TcpRow& row) {
        if (row.state != kListening || !same_endpoint(row.local, wanted)) {
            return true;
        }
        owner = SocketOwner{socket_holder(row.inode).value_or(0),
                            row.uid == static_cast<long long>(::getuid())};
        return false;
    });
    return owner;
}

}  // namespace hdb::platform
