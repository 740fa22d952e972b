// The list of pages and the sidebar built from it.
#include "gui/pages.h"

#include <array>
#include <charconv>

#include "gui/guide.h"
#include "gui/panel.h"
#include "gui/safety_page.h"
#include "gui/update_flow.h"

namespace hdb::gui {

namespace {

constexpr std::array kSafetyCommands = {
    Command::Kind::PickMode,     Command::Kind::ToggleEveryAction, Command::Kind::ToggleFullAccess,
    Command::Kind::ToggleSplit,  Command::Kind::PickSide,          Command::Kind::PickWidthShare,
    Command::Kind::SaveSettings, Command::Kind::RevertSettings,
};
constexpr std::array kLogCommands = {Command::Kind::FilterLog, Command::Kind::ClearLog};
constexpr std::array kGuideCommands = {Command::Kind::Copy};

// The safety page's buttons, once the page is built.
void run_safety(Panel& panel, const Command& command) {
    SafetyPage* page = panel.safety_page();
    if (page == nullptr) {
        return;
    }
    switch (command.kind) {
        case Command::Kind::PickMode:
            page->pick_mode(command.key);
            break;
        case Command::Kind::ToggleEveryAction:
            page->toggle_every_action();
            break;
        case Command::Kind::ToggleFullAccess:
            page->toggle_full_access();
            break;
        case Command::Kind::ToggleSplit:
            page->toggle_split();
            break;
        case Command::Kind::PickSide:
            page->pick_side(command.key);
            break;
        case Command::Kind::PickWidthShare: {
            int64_t percent = 0;
            const char* end = command.key.data() + command.key.size();
            if (std::from_chars(command.key.data(), end, percent).ptr == end) {
                page->move_width_share(percent);
            }
            break;
        }
        case Command::Kind::SaveSettings:
            page->save();
            break;
        case Command::Kind::RevertSettings:
            panel.revert_settings();
            break;
        default:
            break;
    }
}

void run_log(Panel& panel, const Command& command) {
    if (command.kind == Command::Kind::ClearLog) {
        panel.clear_log();
    } else {
        panel.refresh_log(true);  // the search text changed
    }
}

const std::array<Page, 4> kPages = {{
    {.key = PageKey::Overview,
     .name = "overview",
     .icon = "◉",
     .title = "Tổng quan",
     .subtitle = "Cho phép Claude dùng phần mềm trên máy tính của bạn như một người dùng.",
     .build = overview_widgets,
     .built = nullptr,
     .shown = nullptr,
     .commands = {},
     .run = nullptr},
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
         },
     .commands = kSafetyCommands,
     .run = run_safety},
    {.key = PageKey::Log,
     .name = "log",
     .icon = "☰",
     .title = "Lịch sử thao tác",
     .subtitle = "Mọi việc Claude đã làm trên máy của bạn, tự cập nhật.",
     .build = log_widgets,
     .built = nullptr,
     .shown = [](Panel& panel) { panel.refresh_log(true); },
     .commands = kLogCommands,
     .run = run_log},
    {.key = PageKey::Guide,
     .name = "guide",
     .icon = "?",
     .title = kGuideTitle,
     .subtitle = kGuideSubtitle,
     .build = guide_widgets,
     .built = nullptr,
     .shown = nullptr,
     .commands = kGuideCommands,
     .run = [](Panel& panel, const Command& command) { panel.copy(command.key); }},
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

const Page* page_running(Command::Kind kind) {
    for (const Page& p : kPages) {
        for (const Command::Kind own : p.commands) {
            if (own == kind) {
                return &p;
            }
        }
    }
    return nullptr;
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
    // Its look, text and command are the update flow's.
    Widget& version = list.button(kUpdateButton, "", {}, 11, false);
    version.fixed = true;
    version.centred = false;
    version.radius = 6;
    version.look = version_button_look(version_button_text());
    return list;
}

}  // namespace hdb::gui
