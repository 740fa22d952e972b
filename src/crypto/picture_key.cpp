#include "crypto/picture_key.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace hdb::crypto {

std::string picture_key(std::span<const std::uint8_t> pixels) {
    const XXH128_hash_t hash = XXH3_128bits(pixels.data(), pixels.size());
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return std::string(reinterpret_cast<const char*>(canonical.digest), sizeof(canonical.digest));
}

}  // namespace hdb::crypto
