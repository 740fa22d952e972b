#pragma once
// Monitors and screen capture. Coordinates are physical pixels once the
// process is per-monitor DPI aware (window_system.h, make_process_dpi_aware),
// which capture() arranges itself before it measures anything.
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

namespace hdb::platform {

struct Monitor {
    int index = 0;   // 1.. in the order the system lists the monitors
    Rect bounds;     // the whole monitor
    Rect work_area;  // without the taskbar and docked bars
    bool primary = false;
};

// The monitors, read afresh on every call (EnumDisplayMonitors order).
std::vector<Monitor> monitors();

// The rectangle that spans all monitors (SM_X/Y/CX/CYVIRTUALSCREEN).
Rect virtual_desktop();

// Copies `area` of the screen, layered windows included and the pointer left
// out; the area may span monitors. Parts outside every monitor come back
// black. Fails (nullopt) for an empty area or when the system refuses.
std::optional<BgraImage> capture(const Rect& area);

}  // namespace hdb::platform
