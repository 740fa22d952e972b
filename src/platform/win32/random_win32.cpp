#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>

#include "platform/random.h"

namespace hdb::platform {

bool secure_random(void* buffer, size_t n) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(n, 1u << 30));
        if (BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
            return false;
        }
        out += chunk;
        n -= chunk;
    }
    return true;
}

}  // namespace hdb::platform
