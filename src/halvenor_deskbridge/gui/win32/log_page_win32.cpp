// The log page: the search box and the clear button above the read-only
// list of actions, which takes the rest of the page; the page itself does
// not scroll, its list does.
#include <algorithm>

#include "gui/panel.h"
#include "panel_scene_win32.h"

namespace hdb::gui::win32 {

namespace {

// The look of an entry of the window toolkit the panel was designed with.
constexpr Colour kEntryFill = 0xF9F9FA;
constexpr Colour kEntryText = 0x242424;

}  // namespace

void PanelScene::build_log_page() {
    heading("log", "Lịch sử thao tác", "Mọi việc Claude đã làm trên máy của bạn, tự cập nhật.");

    Widget search;
    search.kind = Widget::Kind::Edit;
    search.name = widget::kFilterEntry;
    search.page = "log";
    search.radius = 6;
    search.placeholder = "Tìm trong lịch sử...";
    search.look.fill = kEntryFill;
    search.look.text_colour = kEntryText;
    search.look.border_width = 1;
    search.look.border = kBorder;
    search.look.command = {Command::Kind::FilterLog};
    search.role = Role::EditableText;
    scene_.add(std::move(search));

    Widget& clear = button("log_clear", "Xoá lịch sử", {Command::Kind::ClearLog}, 13, false, "log");
    clear.radius = 8;
    clear.look.text_colour = kText;
    clear.look.hover = kBorder;
    clear.look.border_width = 1;
    clear.look.border = kBorder;

    Widget list;
    list.kind = Widget::Kind::Edit;
    list.name = widget::kLogBox;
    list.page = "log";
    list.font = 12;
    list.mono = true;
    list.radius = 12;
    list.multiline = true;
    list.read_only = true;
    list.role = Role::List;
    list.look.fill = kCard;
    list.look.text_colour = kText;
    list.look.border_width = 1;
    list.look.border = kBorder;
    scene_.add(std::move(list));
}

int PanelScene::layout_log_page(int x, int width, int height) {
    const auto px = [&](double units) { return scene_.px(units); };
    int y = layout_heading("log", x, px(24), width, 14);
    place(widget::kFilterEntry, x, y, px(260), px(34));
    place("log_clear", x + width - px(110), y, px(110), px(34));
    y += px(34 + 10);
    place(widget::kLogBox, x, y, width, std::max(px(60), height - px(24) - y));
    return height;
}

}  // namespace hdb::gui::win32
