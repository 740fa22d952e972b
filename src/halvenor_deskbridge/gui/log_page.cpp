// The log page: its widgets, its behaviour, and the guide page's copy
// buttons.
#include "gui/log_reader.h"
#include "gui/pages.h"
#include "gui/panel.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "settings/home.h"

namespace hdb::gui {

namespace {

// The look of an entry of the window toolkit the panel was designed with.
constexpr Colour kEntryFill = 0xF9F9FA;
constexpr Colour kEntryText = 0x242424;

}  // namespace

// The search box and the clear button above the read-only list of actions,
// which takes the rest of the page: the page itself does not scroll, its
// list does.
WidgetList log_widgets(const Page& page, const PageContext& /*context*/) {
    WidgetList list(page.key);
    add_heading(list, page, "log:");

    Widget search;
    search.kind = Widget::Kind::Edit;
    search.role = Role::EditableText;
    search.name = widget::kFilterEntry;
    search.radius = 6;
    search.placeholder = "Tìm trong lịch sử...";
    search.look =
        filled(kEntryFill, kEntryText, kTransparent, {Command::Kind::FilterLog}, 1, kBorder);
    list.add(std::move(search));

    Widget& clear = list.button("log_clear", "Xoá lịch sử", {Command::Kind::ClearLog}, 13, false);
    clear.radius = 8;
    clear.look.text_colour = kText;
    clear.look.hover = kBorder;
    clear.look.border_width = 1;
    clear.look.border = kBorder;

    Widget box;
    box.kind = Widget::Kind::Edit;
    box.role = Role::List;
    box.name = widget::kLogBox;
    box.font = 12;
    box.mono = true;
    box.radius = 12;
    box.multiline = true;
    box.read_only = true;
    box.look = filled(kCard, kText, kTransparent, {}, 1, kBorder);
    list.add(std::move(box));
    return list;
}

void Panel::refresh_log(bool force) {
    const auto size = static_cast<int64_t>(platform::file_size(settings::log_file()).value_or(0));
    if (!force && size == last_log_size_) {
        return;
    }
    last_log_size_ = size;
    Look look;
    look.text = log_text(read_log(), view_.text_of(widget::kFilterEntry));
    // Applied even when unchanged: a refill shows the list from its newest line.
    view_.apply(widget::kLogBox, look);
}

void Panel::clear_log() {
    if (!view_.ask("Xoá toàn bộ lịch sử thao tác?")) {
        return;
    }
    const std::string& log = settings::log_file();
    if (!platform::replace_file(log, "")) {
        return;  // no data folder or no access: the log stays as it was
    }
    // The older log moved aside is history too: clearing leaves none of it.
    platform::remove_file(log + ".1");
    refresh_log(true);
    refresh_status();
}

void Panel::copy(const std::string& text) {
    platform::set_clipboard_text(text);
}

}  // namespace hdb::gui
