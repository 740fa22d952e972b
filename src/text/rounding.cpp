#include "text/rounding.h"

#include <cmath>
#include <limits>

namespace hdb::text {
namespace {

// `whole` has no fractional part; -2^63 is exact as a double, 2^63 is the
// first double above the int64 range.
std::optional<std::int64_t> saturate(double whole) {
    if (std::isnan(whole)) {
        return std::nullopt;
    }
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (whole >= kTwoTo63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (whole < -kTwoTo63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(whole);
}

}  // namespace

std::optional<std::int64_t> round_half_even(double value) {
    if (std::isnan(value) || std::isinf(value)) {
        return saturate(value);
    }
    double whole = std::floor(value);
    const double fraction = value - whole;  // exact for doubles
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return saturate(whole);
}

std::optional<std::int64_t> truncate(double value) {
    return saturate(std::trunc(value));
}

}  // namespace hdb::text
