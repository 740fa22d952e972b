// The panel's widgets and where they go. Sizes follow the layout units of
// the design; `px` turns them into pixels for the window's DPI.
#include <algorithm>

#include "gui/panel.h"
#include "panel_scene_win32.h"
#include "settings/identity.h"
#include "winui/utf16.h"

namespace hdb::gui::win32 {

namespace {

struct NavEntry {
    const char* key;
    const char* label;
};

constexpr NavEntry kNav[] = {
    {"overview", "◉   Tổng quan"},
    {"settings", "⚙   Cài đặt an toàn"},
    {"log", "☰   Lịch sử thao tác"},
    {"guide", "?   Hướng dẫn"},
};

constexpr Colour kNavText = 0xC9D6EE;

Look look(Colour fill, Colour text, Colour hover = kTransparent, int border = 0,
          Colour border_colour = kTransparent) {
    Look l;
    l.fill = fill;
    l.text_colour = text;
    l.hover = hover;
    l.border_width = border;
    l.border = border_colour;
    return l;
}

}  // namespace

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
    // Sidebar.
    Widget sidebar;
    sidebar.kind = Widget::Kind::Box;
    sidebar.name = "sidebar";
    sidebar.look = look(kNavy, kWhite);
    sidebar.fixed = true;
    scene_.add(sidebar);
    Widget logo;
    logo.kind = Widget::Kind::Picture;
    logo.name = "logo";
    logo.picture = winui::to_wide(assets + "\\logo-128.png");
    logo.fixed = true;
    scene_.add(logo);
    label("word1", "Halvenor", 20, true, kWhite, "").fixed = true;
    label("word2", "Deskbridge", 14, false, kGold, "").fixed = true;
    for (const auto& nav : kNav) {
        Widget& b = button(std::string("nav:") + nav.key, nav.label,
                           {Command::Kind::ShowPage, nav.key}, 14, false, "");
        b.fixed = true;
        b.centred = false;
        b.radius = 10;
        b.look.hover = kNavy2;
        b.look.text_colour = kNavText;
    }
    Widget& pill = label(widget::kSideStatus, "", 12, true, kWhite, "");
    pill.kind = Widget::Kind::Button;  // drawn as a filled, centred strip
    pill.centred = true;
    pill.fixed = true;
    pill.radius = 8;
    pill.look.command = {};
    Widget& version =
        button(kUpdateButton, version_button_text(), {Command::Kind::CheckUpdate}, 11, false, "");
    version.fixed = true;
    version.centred = false;
    version.radius = 6;
    version.look = version_button_look(version_button_text());

    // Overview page.
    label("title", "Tổng quan", 24, true, kText);
    label("subtitle", "Cho phép Claude dùng phần mềm trên máy tính của bạn như một người dùng.", 13,
          false, kMuted);
    Widget& notice = label(widget::kSettingsNotice, "", 13, true, kRed);
    notice.wrap = 640;
    notice.visible = false;
    Widget status;
    status.kind = Widget::Kind::Box;
    status.name = widget::kStatusCard;
    status.page = "overview";
    status.radius = 16;
    status.look = look(kGreen, kWhite);
    scene_.add(status);
    label(widget::kStatusTitle, "", 22, true, kWhite);
    label(widget::kStatusDesc, "", 13, false, kWhite);
    Widget& stop = button(widget::kStopButton, "", {Command::Kind::Stop}, 16, true);
    stop.radius = 12;
    stop.look.fill = kWhite;

    card("card:claude");
    label("claude_caption", "Claude Desktop", 13, false, kMuted);
    label(std::string(widget::kRowLabel) + "claude", "", 18, true, kText);
    Widget& connect = button(std::string(widget::kRowButton) + "claude", "",
                             {Command::Kind::ToggleClient, "claude"}, 13, true);
    connect.radius = 8;
    Widget& use = button(std::string(widget::kRowUse) + "claude", "Dùng AI này",
                         {Command::Kind::UseClient, "claude"}, 12, true);
    use.radius = 8;
    use.look = look(kTransparent, kBlue, kBorder, 1, kBlue);
    use.look.text = "Dùng AI này";
    use.look.command = {Command::Kind::UseClient, "claude"};
    use.visible = false;
    Widget& open = button("claude_open", "Mở khung chat…", {Command::Kind::AskOpen, "claude"}, 12,
                          false);
    open.radius = 8;
    open.look.hover = kBorder;
    open.look.text_colour = kBlue;
    open.centred = false;

    card("card:mode");
    label("mode_caption", "Chế độ hỏi", 13, false, kMuted);
    label(widget::kModeLabel, "", 18, true, kText);
    Widget& change = button("mode_change", "Thay đổi", {Command::Kind::ShowPage, "settings"}, 13,
                            false);
    change.radius = 8;
    change.look.border_width = 1;
    change.look.border = kBorder;
    change.look.hover = kBorder;
    change.look.text_colour = kText;

    card("card:today");
    label("today_caption", "Thao tác hôm nay", 13, false, kMuted);
    label(widget::kCountLabel, "0", 26, true, kBlue);
    label(widget::kLastLabel, "", 12, false, kMuted);

    for (const auto& client : others_) {
        const std::string& key = client.key;
        card("card:" + key);
        label("name:" + key, client.name, 13, false, kMuted);
        label(std::string(widget::kRowLabel) + key, "", 16, true, kText);
        Widget& client_use = button(std::string(widget::kRowUse) + key, "Dùng AI này",
                                    {Command::Kind::UseClient, key}, 12, true);
        client_use.radius = 8;
        client_use.look = use.look;
        client_use.look.command = {Command::Kind::UseClient, key};
        client_use.visible = false;
        Widget& client_connect = button(std::string(widget::kRowButton) + key, "",
                                        {Command::Kind::ToggleClient, key}, 13, true);
        client_connect.radius = 8;
        Widget& client_open = button("open:" + key, "Mở khung chat…",
                                     {Command::Kind::AskOpen, key}, 12, false);
        client_open.radius = 8;
        client_open.look.hover = kBorder;
        client_open.look.text_colour = kBlue;
    }

    card("card:check");
    label("check_title", "Kiểm tra máy đã sẵn sàng chưa", 15, true, kText);
    label(widget::kCheckLabel, "Kiểm tra để chắc chắn Claude dùng được máy của bạn.", 13, false,
          kMuted)
        .wrap = 480;
    Widget& check = button("check_btn", "Kiểm tra ngay", {Command::Kind::TestCapture}, 13, true);
    check.radius = 8;
    check.look.fill = kBlue;
    check.look.hover = kBlueHover;
    check.look.text_colour = kWhite;

    card("card:split");
    label("split_title", "Chia đôi màn hình", 15, true, kText);
    label(widget::kSplitLabel,
          "Phần mềm đang làm một bên, Claude một bên, để bạn vừa xem Claude làm vừa ra lệnh tiếp.",
          13, false, kMuted)
        .wrap = 480;
    Widget& split = button("split_btn", "Chia đôi màn hình", {Command::Kind::SplitScreen}, 13, true);
    split.radius = 8;
    split.look = check.look;
    split.look.text = "Chia đôi màn hình";
    split.look.command = {Command::Kind::SplitScreen};

    card("card:recent");
    label("recent_title", "Thao tác gần đây", 15, true, kText);
    Widget& all = button("recent_all", "Xem tất cả →", {Command::Kind::ShowPage, "log"}, 13, false);
    all.look.hover = kBorder;
    all.look.text_colour = kBlue;
    Widget& recent = label(widget::kRecentBox, "", 12, false, kText);
    recent.mono = true;

    show_page("overview");
}

Widget& PanelScene::label(const std::string& name, const std::string& text, int font, bool bold,
                          Colour colour, const std::string& page) {
    Widget w;
    w.kind = Widget::Kind::Label;
    w.role = Role::StaticText;
    w.name = name;
    w.page = page;
    w.font = font;
    w.bold = bold;
    w.look.text = text;
    w.look.text_colour = colour;
    return scene_.add(std::move(w));
}

Widget& PanelScene::button(const std::string& name, const std::string& text, Command command,
                           int font, bool bold, const std::string& page) {
    Widget w;
    w.kind = Widget::Kind::Button;
    w.role = Role::PushButton;
    w.name = name;
    w.page = page;
    w.font = font;
    w.bold = bold;
    w.centred = true;
    w.look.text = text;
    w.look.command = std::move(command);
    w.look.text_colour = kWhite;
    return scene_.add(std::move(w));
}

Widget& PanelScene::card(const std::string& name, const std::string& page) {
    Widget w;
    w.kind = Widget::Kind::Box;
    w.name = name;
    w.page = page;
    w.radius = kCardRadius;
    w.look = look(kCard, kText, kTransparent, 1, kBorder);
    return scene_.add(std::move(w));
}

void PanelScene::build_page(const std::string& key) {
    if (key == "log") {
        build_log_page();
    } else if (key == "guide") {
        build_guide_page();
    }
}

void PanelScene::heading(const std::string& page, const std::string& title,
                         const std::string& subtitle) {
    label(page + ":title", title, 24, true, kText, page);
    label(page + ":subtitle", subtitle, 13, false, kMuted, page);
}

int PanelScene::layout_heading(const std::string& page, int x, int top, int width,
                               int space_below) {
    const int title = height_of(page + ":title", width);
    place(page + ":title", x, top, width, title);
    top += title + scene_.px(2);
    const int subtitle = height_of(page + ":subtitle", width);
    place(page + ":subtitle", x, top, width, subtitle);
    return top + subtitle + scene_.px(space_below);
}

void PanelScene::show_page(const std::string& key) {
    scene_.set_page(key);
    for (const auto& nav : kNav) {
        Widget* b = scene_.find(std::string("nav:") + nav.key);
        b->look.fill = key == nav.key ? kNavy2 : kTransparent;
        b->look.text_colour = key == nav.key ? kWhite : kNavText;
    }
}

void PanelScene::place(const std::string& name, int x, int y, int width, int height) {
    Widget* w = scene_.find(name);
    if (w != nullptr) {
        w->box = RECT{x, y, x + width, y + height};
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
    for (const auto& nav : kNav) {
        place(std::string("nav:") + nav.key, px(14), y + px(3), side - px(28), px(42));
        y += px(48);
    }
    place(kUpdateButton, px(12), height - px(16 + 24), side - px(24), px(24));
    place(widget::kSideStatus, px(16), height - px(16 + 24 + 8 + 30), side - px(32), px(30));

    // The page shown, in its own scrolling column.
    const Column column = page_column(s, width);
    const int x0 = column.x;
    const int w = column.width;
    if (s.page() == "log") {
        return layout_log_page(x0, w, height);
    }
    if (s.page() == "guide") {
        return layout_guide_page(x0, w);
    }
    if (s.page() != "overview") {
        return height;  // a page laid out nowhere here has nothing to scroll
    }
    y = px(24);
    const auto text_row = [&](const std::string& name, int x, int top, int row_width) {
        const int h = height_of(name, row_width);
        place(name, x, top, row_width, h);
        return h;
    };
    y += text_row("title", x0, y, w);
    y += px(2);
    y += text_row("subtitle", x0, y, w) + px(18);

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
