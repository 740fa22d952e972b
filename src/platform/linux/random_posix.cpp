#include <sys/random.h>

#include <cerrno>

#include "platform/random.h"

namespace hdb::platform {

bool secure_random(void* buffer, size_t n) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        const ssize_t got = getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        out += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace hdb::platform
