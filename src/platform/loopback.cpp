// Ownership of a loopback socket; the back-ends open, use and close it.
#include <utility>

#include "platform/loopback.h"

namespace hdb::platform {

LoopbackSocket::~LoopbackSocket() {
    close();
}

LoopbackSocket::LoopbackSocket(LoopbackSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)) {}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

}  // namespace hdb::platform
