// UI Automation is not built into this back-end yet: sessions are refused
// with the reason, so callers take their path for a system without it.
#include "platform/uia.h"

namespace hdb::platform {

UiaOpenResult open_uia_session() {
    return {nullptr, "UI Automation is not available in this build"};
}

}  // namespace hdb::platform
