// Real numbers to integers without undefined behaviour: results saturate at
// the int64 range, and NaN gives no value.
#pragma once

#include <cstdint>
#include <optional>

namespace hdb::text {

// Nearest integer, an exact half going to the even neighbour (2.5 -> 2).
std::optional<std::int64_t> round_half_even(double value);
// Toward zero (-2.7 -> -2).
std::optional<std::int64_t> truncate(double value);

}  // namespace hdb::text
