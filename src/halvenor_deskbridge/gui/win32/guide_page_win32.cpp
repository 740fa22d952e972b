// The guide page's layout: three numbered steps, the card on Claude's own
// computer control, and the sample requests that a click copies.
#include <algorithm>

#include "gui/guide.h"
#include "panel_scene_win32.h"

namespace hdb::gui::win32 {

int PanelScene::layout_guide_page(int x, int width) {
    const auto px = [&](double units) { return scene_.px(units); };
    // A text of the page, wrapped at `wrap` units or the room there is.
    const auto text_at = [&](const std::string& name, int left, int top, int room, int wrap) {
        const int w = std::min(room, px(wrap));
        const int h = height_of(name, w);
        place(name, left, top, w, h);
        return h;
    };
    int y = layout_heading("guide:", x, px(24), width);

    for (size_t i = 0; i < kGuideSteps.size(); ++i) {
        const int text_x = x + px(18 + 40 + 18);
        const int room = x + width - px(18) - text_x;
        const int title_h = height_of(guide_step_name(i, "title"), room);
        const int body_w = std::min(room, px(600));
        const int body_h = height_of(guide_step_name(i, "body"), body_w);
        const int content = px(14) + title_h + body_h + px(14);
        const int card_h = std::max(px(16 + 40 + 16), content);
        const int title_top = y + px(14) + (card_h - content) / 2;
        place(guide_step_name(i, "card"), x, y, width, card_h);
        place(guide_step_name(i, "badge"), x + px(18), y + (card_h - px(40)) / 2, px(40), px(40));
        place(guide_step_name(i, "title"), text_x, title_top, room, title_h);
        place(guide_step_name(i, "body"), text_x, title_top + title_h, body_w, body_h);
        y += card_h + px(12);
    }

    const int inner_x = x + px(18);
    const int inner_w = width - px(36);
    y += px(4);
    int top = y + px(14);
    top += text_at("guide:tool:title", inner_x, top, inner_w, 10000) + px(2);
    top += text_at("guide:tool:body", inner_x, top, inner_w, 620) + px(14);
    place("guide:tool", x, y, width, top - y);
    y = top + px(12);

    y += px(4);
    top = y + px(14);
    top += text_at("guide:samples:title", inner_x, top, inner_w, 10000) + px(6);
    for (size_t i = 0; i < kSamplePrompts.size(); ++i) {
        place(guide_sample_name(i), inner_x, top + px(3), inner_w, px(36));
        top += px(3 + 36 + 3);
    }
    top += px(6);
    top += text_at("guide:tip", inner_x, top, inner_w, 10000) + px(14);
    place("guide:samples", x, y, width, top - y);
    return top + px(12 + 12);
}

}  // namespace hdb::gui::win32
