#pragma once
// A 128-bit key of a picture's pixels (XXH3-128), for telling inside this
// process whether two captures are the same: the reading cache, the
// unchanged-screenshot rule, the wait for the screen to settle. It is fast
// enough to run on every capture, and it is never shown, stored or compared
// with anything from outside, so it need not resist a chosen collision.
#include <cstdint>
#include <span>
#include <string>

namespace hdb::crypto {

// 16 raw bytes.
std::string picture_key(std::span<const std::uint8_t> pixels);

}  // namespace hdb::crypto
