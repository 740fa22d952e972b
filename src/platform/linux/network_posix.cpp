#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <string>

#include "fd_posix.h"
#include "platform/clock.h"
#include "platform/network.h"

namespace hdb::platform {

namespace {

struct AddressesFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

std::string failure_name(int error) {
    switch (error) {
        case ECONNREFUSED:
            return "connection refused";
        case ETIMEDOUT:
            return "timed out";
        case ENETUNREACH:
        case EHOSTUNREACH:
            return "network unreachable";
        default:
            return "connection failed";
    }
}

// One address: 0 when connected, else the error.
int connect_one(const addrinfo& address, double deadline) {
    UniqueFd socket_fd(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address.ai_protocol));
    if (!socket_fd.valid()) {
        return errno;
    }
    if (::connect(socket_fd.get(), address.ai_addr, address.ai_addrlen) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS) {
        return errno;
    }
    pollfd wait{socket_fd.get(), POLLOUT, 0};
    const double left = deadline - clock().monotonic();
    const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left * 1000)) : 0;
    if (ready <= 0) {
        return ETIMEDOUT;
    }
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(socket_fd.get(), SOL_SOCKET, SO_ERROR, &error, &size);
    return error;
}

}  // namespace

std::string tcp_probe(const std::string& host, uint16_t port, double timeout_seconds) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return "name not resolved";
    }
    const std::unique_ptr<addrinfo, AddressesFree> addresses(found);
    const double deadline = clock().monotonic() + timeout_seconds;
    int last = ETIMEDOUT;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        last = connect_one(*address, deadline);
        if (last == 0) {
            return {};
        }
        if (clock().monotonic() >= deadline) {
            break;
        }
    }
    return failure_name(last);
}

}  // namespace hdb::platform
