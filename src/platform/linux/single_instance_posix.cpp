// The single-instance claim as a locked file of the user in /tmp.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "fd_posix.h"
#include "platform/single_instance.h"

namespace hdb::platform {

namespace {

// The claims of this process, held until it ends.
std::map<std::string, UniqueFd>& held_claims() {
    static std::map<std::string, UniqueFd> claims;
    return claims;
}

std::string lock_path(const std::string& name) {
    std::string stem;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-';
        stem += plain ? c : '_';
    }
    return "/tmp/hdb-" + std::to_string(::getuid()) + "-" + stem + ".lock";
}

}  // namespace

InstanceClaim claim_instance(const std::string& name) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (held_claims().count(name) != 0) {
        return InstanceClaim::Held;
    }
    UniqueFd fd(::open(lock_path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        return InstanceClaim::Failed;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? InstanceClaim::Taken : InstanceClaim::Failed;
    }
    held_claims().emplace(name, std::move(fd));
    return InstanceClaim::Held;
}

}  // namespace hdb::platform
