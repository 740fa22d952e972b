// The real services behind the panel: split screen, capture, recognition.
#include <cmath>
#include <ctime>

#include "gui/panel.h"
#include "layout/split.h"
#include "ocr/recognize.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace hdb::gui {

namespace {

std::string local_date() {
    const auto now = static_cast<std::time_t>(std::floor(platform::clock().wall()));
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The first monitor of the system's list, not the whole desktop.
std::optional<platform::BgraImage> first_monitor() {
    const auto monitors = platform::monitors();
    if (monitors.empty()) {
        return std::nullopt;
    }
    return platform::capture(monitors.front().bounds);
}

}  // namespace

PanelServices PanelServices::installed() {
    PanelServices services;
    services.arrange = [] { return layout::arrange(); };
    services.capture_first_monitor = first_monitor;
    services.recognize = [](const platform::BgraImage& image) { ocr::recognize(image); };
    services.has_vietnamese = ocr::windows_has_vietnamese;
    services.install_vietnamese = ocr::install_vietnamese;
    services.today = local_date;
    services.safety = SafetyServices::installed();
    services.admin_bridge = elevation_bridge();
    services.update = UpdateServices::installed();
    return services;
}

}  // namespace hdb::gui
