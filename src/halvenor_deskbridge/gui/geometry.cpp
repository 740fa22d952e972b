#include "gui/geometry.h"

#include <algorithm>

namespace hdb::gui {

namespace {

constexpr double kWidthMargin = 40;
constexpr double kHeightMargin = 120;
constexpr double kTaskbarAllowance = 80;
constexpr int kMinWidth = 900;
constexpr int kMinHeight = 600;

}  // namespace

WindowGeometry fit_to_screen(int width, int height, double scale, int screen_width,
                             int screen_height) {
    const double s = scale > 0 ? scale : 1.0;
    const double sw = screen_width / s;
    const double sh = screen_height / s;
    WindowGeometry g;
    g.width = static_cast<int>(std::min<double>(width, sw - kWidthMargin));
    g.height = static_cast<int>(std::min<double>(height, sh - kHeightMargin));
    g.x = std::max(0, static_cast<int>((sw - g.width) / 2));
    g.y = std::max(0, static_cast<int>((sh - kTaskbarAllowance - g.height) / 2));
    g.min_width = std::min(kMinWidth, g.width);
    g.min_height = std::min(kMinHeight, g.height);
    return g;
}

Origin dialog_origin(int panel_x, int panel_y, int panel_width, int panel_height, int width,
                     int height) {
    return {panel_x + std::max(0, (panel_width - width) / 2),
            panel_y + std::max(0, (panel_height - height) / 3)};
}

}  // namespace hdb::gui
