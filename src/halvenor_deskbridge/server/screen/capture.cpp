// The one capture routine every picture of the AI comes from.
#include <stdexcept>

#include "core/result.h"
#include "layout/windows.h"
#include "platform/screen.h"
#include "screen/view.h"

namespace hdb::server {
namespace {

CaptureArea area_of(const platform::Rect& r) {
    return {r.left, r.top, r.width(), r.height()};
}

// Entry 0 spans all monitors, entries 1..N are the monitors themselves.
std::vector<CaptureArea> monitor_list() {
    std::vector<CaptureArea> list{area_of(platform::virtual_desktop())};
    for (const auto& m : platform::monitors()) {
        list.push_back(area_of(m.bounds));
    }
    return list;
}

}  // namespace

Capture grab(const std::string& region, int64_t monitor, std::optional<CaptureArea> area) {
    const auto monitors = monitor_list();
    const auto count = static_cast<int64_t>(monitors.size());
    if (monitor < 0 || monitor >= count) {
        throw ToolError("Không có màn hình số " + std::to_string(monitor) + ". Có " +
                        std::to_string(count - 1) + " màn hình.");
    }
    Capture shot;
    shot.label = "màn hình " + std::to_string(monitor);
    if (!area && region == "window") {
        if (const auto win = layout::work_window()) {
            area = CaptureArea{win->left, win->top, win->width, win->height};
            shot.label =
                "cửa sổ '" + (win->title.empty() ? std::string("đang mở") : win->title) + "'";
        } else {
            shot.label += " (không xác định được cửa sổ)";
        }
    }
    shot.area = area.value_or(monitors[static_cast<size_t>(monitor)]);
    const auto& a = shot.area;
    auto picture = platform::capture({a.left, a.top, a.left + a.width, a.top + a.height});
    if (!picture) {
        throw std::runtime_error("Không chụp được màn hình.");
    }
    shot.picture = std::move(*picture);
    return shot;
}

}  // namespace hdb::server
