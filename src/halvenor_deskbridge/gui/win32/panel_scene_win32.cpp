// The panel's widgets and where they go. Sizes follow the layout units of
// the design; `px` turns them into pixels for the window's DPI.
#include <algorithm>

#include "gui/pages.h"
#include "gui/panel.h"
#include "panel_scene_win32.h"

namespace hdb::gui::win32 {

Column page_column(const Scene& scene, int width) {
    const int x = scene.px(kSidebarWidth) + scene.px(28);
    return {x, std::max(scene.px(300), width - x - scene.px(28))};
}

PanelScene::PanelScene(double scale, const std::vector<OfferedClient>& clients,
                       const std::string& assets)
    : scene_(scale) {
    for (const auto& client : clients) {
        if (client.key != "claude") {
            others_.push_back(client);
        }
    }
    scene_.add(sidebar_widgets(assets));
}

void PanelScene::build_page(PageKey key, const WidgetList& widgets) {
    if (built_.insert(key).second) {
        scene_.add(widgets);
    }
}

int PanelScene::layout_heading(const std::string& prefix, int x, int top, int width,
                               int space_below) {
    const int title = height_of(prefix + "title", width);
    place(prefix + "title", x, top, width, title);
    top += title + scene_.px(2);
    const int subtitle = height_of(prefix + "subtitle", width);
    place(prefix + "subtitle", x, top, width, subtitle);
    return top + subtitle + scene_.px(space_below);
}

void PanelScene::show_page(PageKey key) {
    scene_.set_page(key);
    for (const Page& page : pages()) {
        Widget* b = scene_.find(nav_name(page.key));
        b->look.fill = key == page.key ? kNavy2 : kTransparent;
        b->look.text_colour = key == page.key ? kWhite : kNavText;
    }
}

void PanelScene::place(const std::string& name, int x, int y, int width, int height) {
    Widget* w = scene_.find(name);
    if (w != nullptr) {
        w->box = platform::Rect{x, y, x + width, y + height};
    }
}

int PanelScene::height_of(const std::string& name, int width) {
    Widget* w = scene_.find(name);
    if (w == nullptr) {
        return 0;
    }
    Widget measured = *w;
    if (measured.wrap == 0 && width > 0 && measured.kind == Widget::Kind::Label) {
        measured.wrap = static_cast<int>(width / scene_.scale());
    }
    return scene_.measure(measured).cy;
}

int PanelScene::button_width(const std::string& name, int minimum_units) {
    Widget* w = scene_.find(name);
    return std::max(scene_.px(minimum_units), static_cast<int>(scene_.measure(*w).cx) + scene_.px(28));
}

int PanelScene::layout(int width, int height) {
    Scene& s = scene_;
    const auto px = [&](double units) { return s.px(units); };

    // Sidebar: head, navigation, and the pill and version line at the bottom.
    const int side = px(kSidebarWidth);
    place("sidebar", 0, 0, side, height);
    place("logo", px(20), px(26), px(54), px(54));
    const int words_x = px(20 + 54 + 12);
    const int word1 = height_of("word1", 0);
    place("word1", words_x, px(26 + 27) - word1, side - words_x, word1);
    place("word2", words_x, px(26 + 27), side - words_x, height_of("word2", 0));
    int y = px(26 + 54 + 30);
    for (const Page& page : pages()) {
        place(nav_name(page.key), px(14), y + px(3), side - px(28), px(42));
        y += px(48);
    }
    place(kUpdateButton, px(12), height - px(16 + 24), side - px(24), px(24));
    place(widget::kSideStatus, px(16), height - px(16 + 24 + 8 + 30), side - px(32), px(30));

    // The page shown, in its own scrolling column.
    const Column column = page_column(s, width);
    const std::optional<PageKey> shown = s.page();
    if (!shown) {
        return height;  // no page: nothing to scroll
    }
    switch (*shown) {
        case PageKey::Overview:
            return layout_overview(column.x, column.width);
        case PageKey::Log:
            return layout_log_page(column.x, column.width, height);
        case PageKey::Guide:
            return layout_guide_page(column.x, column.width);
        case PageKey::Settings:  // laid out by the safety scene
        default:
            return height;  // a page laid out nowhere here has nothing to scroll
    }
}

int PanelScene::layout_overview(int x0, int w) {
    Scene& s = scene_;
    const auto px = [&](double units) { return s.px(units); };
    int y = px(24);
    const auto text_row = [&](const std::string& name, int x, int top, int row_width) {
        const int h = height_of(name, row_width);
        place(name, x, top, row_width, h);
        return h;
    };
    y = layout_heading("", x0, y, w);

    Widget* notice = s.find(widget::kSettingsNotice);
    if (notice->visible) {
        y += text_row(widget::kSettingsNotice, x0, y, w) + px(16);
    }

    // Status card: title and description on the left, the big button right.
    const int button_w = px(230);
    const int text_w = w - button_w - px(24 * 3);
    int card_y = y;
    int inner = card_y + px(20);
    inner += text_row(widget::kStatusTitle, x0 + px(24), inner, text_w) + px(4);
    inner += text_row(widget::kStatusDesc, x0 + px(24), inner, text_w) + px(20);
    const int status_h = std::max(inner - card_y, px(56 + 40));
    place(widget::kStatusCard, x0, card_y, w, status_h);
    place(widget::kStopButton, x0 + w - px(24) - button_w, card_y + (status_h - px(56)) / 2,
          button_w, px(56));
    y = card_y + status_h + px(16);

    // Three equal cards.
    const int gap = px(16);
    const int col_w = (w - 2 * gap) / 3;
    const int col_x[3] = {x0, x0 + col_w + gap, x0 + 2 * (col_w + gap)};
    const int ix = px(18);
    const int iw = col_w - 2 * ix;
    int c0 = y + px(16);
    c0 += text_row("claude_caption", col_x[0] + ix, c0, iw);
    c0 += text_row(std::string(widget::kRowLabel) + "claude", col_x[0] + ix, c0, iw);
    c0 += px(10);
    const std::string claude_btn = std::string(widget::kRowButton) + "claude";
    place(claude_btn, col_x[0] + ix, c0, std::min(iw, button_width(claude_btn)), px(34));
    c0 += px(34);
    const std::string claude_use = std::string(widget::kRowUse) + "claude";
    if (s.find(claude_use)->visible) {
        c0 += px(8);
        place(claude_use, col_x[0] + ix, c0, std::min(iw, button_width(claude_use)), px(30));
        c0 += px(30);
    }
    c0 += px(2);
    place("claude_open", col_x[0] + px(12), c0, std::min(col_w - px(24), button_width("claude_open")),
          px(28));
    c0 += px(28 + 10);

    int c1 = y + px(16);
    c1 += text_row("mode_caption", col_x[1] + ix, c1, iw);
    c1 += text_row(widget::kModeLabel, col_x[1] + ix, c1, iw) + px(10);
    place("mode_change", col_x[1] + ix, c1, std::min(iw, button_width("mode_change")), px(34));
    c1 += px(34 + 16);

    int c2 = y + px(16);
    c2 += text_row("today_caption", col_x[2] + ix, c2, iw);
    c2 += text_row(widget::kCountLabel, col_x[2] + ix, c2, iw);
    c2 += text_row(widget::kLastLabel, col_x[2] + ix, c2, iw) + px(16);

    const int row_h = std::max({c0, c1, c2}) - y;
    for (int i = 0; i < 3; ++i) {
        static const char* const kCards[] = {"card:claude", "card:mode", "card:today"};
        place(kCards[i], col_x[i], y, col_w, row_h);
    }
    y += row_h;

    // A full-width card per further client.
    for (const auto& client : others_) {
        const std::string& key = client.key;
        y += px(16);
        int top = y + px(14);
        const int name_h = text_row("name:" + key, x0 + ix, top, w / 2);
        const int state_h = text_row(std::string(widget::kRowLabel) + key, x0 + ix, top + name_h,
                                     w / 2);
        const int card_h = px(14) + name_h + state_h + px(14);
        place("card:" + key, x0, y, w, card_h);
        int right = x0 + w - px(14);
        const int by = y + (card_h - px(34)) / 2;
        const int open_w = button_width("open:" + key);
        right -= open_w;
        place("open:" + key, right, by, open_w, px(34));
        const std::string connect = std::string(widget::kRowButton) + key;
        const int connect_w = button_width(connect);
        right -= px(8) + connect_w;
        place(connect, right, by, connect_w, px(34));
        const std::string use = std::string(widget::kRowUse) + key;
        const int use_w = button_width(use);
        right -= px(8) + use_w;
        place(use, right, by, use_w, px(34));
        y += card_h;
    }

    // Readiness and split screen: text left, button right.
    const auto action_card = [&](const std::string& card_name, const std::string& title,
                                 const std::string& text, const std::string& btn) {
        const int bw = button_width(btn);
        const int tw = std::min(w - bw - px(18 * 3), px(480));
        int top = y + px(14);
        top += text_row(title, x0 + ix, top, tw);
        top += text_row(text, x0 + ix, top, tw) + px(14);
        const int h = std::max(top - y, px(36 + 28));
        place(card_name, x0, y, w, h);
        place(btn, x0 + w - px(18) - bw, y + (h - px(36)) / 2, bw, px(36));
        y += h;
    };
    y += px(16);
    action_card("card:check", "check_title", widget::kCheckLabel, "check_btn");
    y += px(16);
    action_card("card:split", "split_title", widget::kSplitLabel, "split_btn");

    // Recent actions.
    y += px(16);
    int top = y + px(14);
    const int title_h = text_row("recent_title", x0 + ix, top, w / 2);
    place("recent_all", x0 + w - px(12) - px(100), top, px(100), px(28));
    top += std::max(title_h, px(28)) + px(4);
    top += text_row(widget::kRecentBox, x0 + ix, top, w - 2 * ix) + px(16);
    place("card:recent", x0, y, w, top - y);
    y = top + px(16);
    return y;
}

}  // namespace hdb::gui::win32
