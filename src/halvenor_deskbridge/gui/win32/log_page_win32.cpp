// The log page's layout: the search box and the clear button above the
// read-only list of actions, which takes the rest of the page; the page
// itself does not scroll, its list does.
#include <algorithm>

#include "gui/panel.h"
#include "panel_scene_win32.h"

namespace hdb::gui::win32 {

int PanelScene::layout_log_page(int x, int width, int height) {
    const auto px = [&](double units) { return scene_.px(units); };
    int y = layout_heading("log:", x, px(24), width, 14);
    place(widget::kFilterEntry, x, y, px(260), px(34));
    place("log_clear", x + width - px(110), y, px(110), px(34));
    y += px(34 + 10);
    place(widget::kLogBox, x, y, width, std::max(px(60), height - px(24) - y));
    return height;
}

}  // namespace hdb::gui::win32
