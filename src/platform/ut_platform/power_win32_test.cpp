// The system takes the keep-awake requests.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/power.h"

namespace hdb::platform {
namespace {

TEST(ExecutionState, MomentsOfUseAndALastingRequestWithItsReleaseAreAccepted) {
    EXPECT_TRUE(set_execution_state(kExecSystemRequired | kExecDisplayRequired));
    EXPECT_TRUE(set_execution_state(kExecContinuous | kExecSystemRequired));
    EXPECT_TRUE(set_execution_state(kExecContinuous));
    // The constants are the system's own flags.
    EXPECT_EQ(kExecSystemRequired, static_cast<uint32_t>(ES_SYSTEM_REQUIRED));
    EXPECT_EQ(kExecDisplayRequired, static_cast<uint32_t>(ES_DISPLAY_REQUIRED));
    EXPECT_EQ(kExecContinuous, static_cast<uint32_t>(ES_CONTINUOUS));
}

}  // namespace
}  // namespace hdb::platform
