#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace hdb::platform {
namespace {

TEST(RealClock, TellsMonotonicAndWallTime) {
    Clock& c = real_clock();
    const double first = c.monotonic();
    EXPECT_GE(c.monotonic(), first);
    const double system_now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(c.wall(), system_now, 2.0);
}

TEST(RealClock, SleepsAtLeastTheTimeAsked) {
    Clock& c = real_clock();
    const double before = c.monotonic();
    c.sleep(0.004);
    EXPECT_GE(c.monotonic() - before, 0.004 - 1e-4);
    c.sleep(0);  // returns at once
    c.sleep(-1);
}

TEST(ScopedClock, InstallsAndRestores) {
    ManualClock manual(5.0, 100.0);
    {
        ScopedClock installed(manual);
        EXPECT_EQ(&clock(), &manual);
        clock().sleep(2.5);
        EXPECT_EQ(manual.monotonic(), 7.5);
        EXPECT_EQ(manual.wall(), 102.5);
    }
    EXPECT_EQ(&clock(), &real_clock());
}

}  // namespace
}  // namespace hdb::platform
