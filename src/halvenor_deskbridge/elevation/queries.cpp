#include "elevation/queries.h"

#include "platform/processes.h"
#include "platform/window_system.h"

namespace hdb::elevation {

bool is_elevated() {
    return platform::current_process_elevated();
}

int elevation_type() {
    return platform::current_elevation_type();
}

EnableCheck can_enable() {
    if (elevation_type() == 3 || is_elevated()) {
        return {true, ""};
    }
    return {false, std::string(kNotAnAdministrator)};
}

bool window_is_elevated(platform::WindowHandle window) {
    if (is_elevated()) {
        return false;  // Windows blocks nothing for an elevated process
    }
    const uint32_t pid = window != 0 ? platform::window_pid(window) : 0;
    return pid != 0 && platform::process_elevated(pid).value_or(false);
}

bool foreground_is_elevated() {
    return window_is_elevated(platform::foreground_window());
}

}  // namespace hdb::elevation
