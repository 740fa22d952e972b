#include "front/keep_awake.h"
#include "front_fixture.h"
#include "platform/clock.h"

namespace hdb::server {
namespace {

class KeepAwake : public Front {};

TEST_F(KeepAwake, CallsOnlyWhileWantedAndNotStopped) {
    EXPECT_FALSE(keep_awake_once());
    change([](settings::Settings& s) { s.away_mode = true; });
    EXPECT_TRUE(keep_awake_once());
#ifndef _WIN32
    EXPECT_EQ(sim::scene().execution_state, 3u);
#endif
    change([](settings::Settings& s) {
        s.away_mode = false;
        s.keep_awake = true;
    });
    settings::set_stopped(true);
    EXPECT_FALSE(keep_awake_once());
    settings::set_stopped(false);
    EXPECT_TRUE(keep_awake_once());
}

#ifndef _WIN32
class Settle : public Front {};

TEST_F(Settle, AStillScreenEndsAfterTwoEqualCaptures) {
    platform::ManualClock clock;
    platform::ScopedClock use(clock);
    EXPECT_NEAR(wait_settled(), 0.11, 1e-9);
}

TEST_F(Settle, WithoutCaptureItStillWaitsAtLeastThreeTenths) {
    sim::edit_scene([](sim::Scene& s) { s.capture_fails = true; });
    platform::ManualClock clock;
    platform::ScopedClock use(clock);
    EXPECT_NEAR(wait_settled(), 0.3, 1e-9);
}
#endif

}  // namespace
}  // namespace hdb::server
