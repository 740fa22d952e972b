#include "text/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace hdb::text {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        std::int64_t rounded, truncated;
    };
    const std::vector<Case> cases = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {0.5, 0, 0},
        {-0.5, 0, 0},
        {1.4999999999999998, 1, 1},
        {2.6, 3, 2},
        {-2.7, -3, -2},
        {4503599627370497.0, 4503599627370497, 4503599627370497},
        {1e300, kMax, kMax},
        {-1e300, kMin, kMin},
        {kInf, kMax, kMax},
        {-kInf, kMin, kMin},
        {9223372036854775808.0, kMax, kMax},
        {-9223372036854775808.0, kMin, kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
        EXPECT_EQ(truncate(c.value), c.truncated) << c.value;
    }
}

TEST(Rounding, NanHasNoValue) {
    EXPECT_FALSE(round_half_even(std::nan("")).has_value());
    EXPECT_FALSE(truncate(std::nan("")).has_value());
}

}  // namespace
}  // namespace hdb::text
