// The list of pages and the sidebar built from it.
#include "gui/pages.h"

#include <array>

#include "gui/guide.h"
#include "gui/panel.h"
#include "gui/safety_page.h"
#include "gui/update_flow.h"

namespace hdb::gui {

namespace {

const std::array<Page, 4> kPages = {{
    {.key = PageKey::Overview,
     .name = "overview",
     .icon = "◉",
     .title = "Tổng quan",
     .subtitle = "Cho phép Claude dùng phần mềm trên máy tính của bạn như một người dùng.",
     .build = overview_widgets,
     .built = nullptr,
     .shown = nullptr},
    {.key = PageKey::Settings,
     .name = "settings",
     .icon = "⚙",
     .title = safety_text::kTitle,
     .subtitle = safety_text::kSubtitle,
     .build = safety_widgets,
     .built = [](Panel& panel) { panel.renew_safety_page(); },
     .shown =
         [](Panel& panel) {
             if (SafetyPage* safety = panel.safety_page()) {
                 safety->load_pins();
             }
         }},
    {.key = PageKey::Log,
     .name = "log",
     .icon = "☰",
     .title = "Lịch sử thao tác",
     .subtitle = "Mọi việc Claude đã làm trên máy của bạn, tự cập nhật.",
     .build = log_widgets,
     .built = nullptr,
     .shown = [](Panel& panel) { panel.refresh_log(true); }},
    {.key = PageKey::Guide,
     .name = "guide",
     .icon = "?",
     .title = kGuideTitle,
     .subtitle = kGuideSubtitle,
     .build = guide_widgets,
     .built = nullptr,
     .shown = nullptr},
}};

}  // namespace

std::span<const Page> pages() {
    return kPages;
}

const Page& page(PageKey key) {
    for (const Page& p : kPages) {
        if (p.key == key) {
            return p;
        }
    }
    return kPages.front();
}

std::optional<PageKey> page_named(std::string_view name) {
    for (const Page& p : kPages) {
        if (p.name == name) {
            return p.key;
        }
    }
    return std::nullopt;
}

Command show_page_command(PageKey key) {
    return {Command::Kind::ShowPage, std::string(page(key).name)};
}

std::string nav_name(PageKey key) {
    return "nav:" + std::string(page(key).name);
}

void add_heading(WidgetList& list, const Page& page, const std::string& prefix) {
    list.label(prefix + "title", std::string(page.title), 24, true, kText);
    list.label(prefix + "subtitle", std::string(page.subtitle), 13, false, kMuted);
}

WidgetList sidebar_widgets(const std::string& assets) {
    WidgetList list;
    Widget sidebar;
    sidebar.kind = Widget::Kind::Box;
    sidebar.name = "sidebar";
    sidebar.look = filled(kNavy, kWhite);
    sidebar.fixed = true;
    list.add(sidebar);
    Widget logo;
    logo.kind = Widget::Kind::Picture;
    logo.name = "logo";
    logo.picture = assets + "\\logo-128.png";
    logo.fixed = true;
    list.add(logo);
    list.label("word1", "Halvenor", 20, true, kWhite).fixed = true;
    list.label("word2", "Deskbridge", 14, false, kGold).fixed = true;
    for (const Page& p : kPages) {
        Widget& b = list.button(nav_name(p.key), std::string(p.icon) + "   " + std::string(p.title),
                                show_page_command(p.key), 14, false);
        b.fixed = true;
        b.centred = false;
        b.radius = 10;
        b.look.hover = kNavy2;
        b.look.text_colour = kNavText;
    }
    Widget& pill = list.label(widget::kSideStatus, "", 12, true, kWhite);
    pill.kind = Widget::Kind::Button;  // drawn as a filled, centred strip
    pill.centred = true;
    pill.fixed = true;
    pill.radius = 8;
    pill.look.command = {};
    Widget& version =
        list.button(kUpdateButton, version_button_text(), {Command::Kind::CheckUpdate}, 11, false);
    version.fixed = true;
    version.centred = false;
    version.radius = 6;
    version.look = version_button_look(version_button_text());
    return list;
}

}  // namespace hdb::gui
