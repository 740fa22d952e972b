// The simulated desktop's windows have no child windows.
#include "platform/child_windows.h"

namespace hdb::platform {

bool has_child_window(WindowHandle, const std::string&) {
    return false;
}

}  // namespace hdb::platform
