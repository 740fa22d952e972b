#pragma once
// Keeping the computer awake (SetThreadExecutionState).
#include <cstdint>

namespace hdb::platform {

inline constexpr uint32_t kExecSystemRequired = 0x1;      // ES_SYSTEM_REQUIRED
inline constexpr uint32_t kExecDisplayRequired = 0x2;     // ES_DISPLAY_REQUIRED
inline constexpr uint32_t kExecContinuous = 0x80000000u;  // ES_CONTINUOUS

// Calls SetThreadExecutionState with `flags`. Without kExecContinuous each
// call counts as one moment of use; with it the request lasts until the
// thread calls again with kExecContinuous alone (the release). True when the
// system accepted the call.
bool set_execution_state(uint32_t flags);

}  // namespace hdb::platform
