// Keeping the computer awake.
#include <windows.h>

#include "platform/power.h"

namespace hdb::platform {

bool set_execution_state(uint32_t flags) {
    return SetThreadExecutionState(flags) != 0;
}

}  // namespace hdb::platform
