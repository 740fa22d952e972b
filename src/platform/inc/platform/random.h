#pragma once
// Unpredictable bytes from the system's generator (BCryptGenRandom on
// Windows, getrandom(2) on Linux), for approval codes and unique names.
#include <cstddef>

namespace hdb::platform {

// Fills `n` bytes at `buffer`; false when the system generator failed.
bool secure_random(void* buffer, size_t n);

}  // namespace hdb::platform
