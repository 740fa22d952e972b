// The allowed-applications card's widgets and where they go.
#include "app_picker_win32.h"

#include <algorithm>

namespace hdb::gui::win32 {

namespace {

constexpr const char* kTickPrefix = "tick:";
constexpr int kPad = 18;
constexpr int kListHeight = 240;
constexpr int kSearchWidth = 200;
constexpr int kBarHeight = 30;
constexpr int kAvatar = 26;
constexpr int kRowPitch = kAvatar + 2;

}  // namespace

AppPickerWindow::AppPickerWindow(HWND parent, double scale, AppPicker& picker)
    : CardWindow(parent, scale),
      picker_(picker),
      search_(handle(), scale, 12, AppPicker::kSearchPlaceholder) {
    picker_.set_redraw([this] { rebuild(); });
}

AppPickerWindow::~AppPickerWindow() {
    picker_.set_redraw({});
}

int AppPickerWindow::build(Scene& card, Scene& list, ListPart& part, int width) {
    const int pad = px(kPad);
    const int inner = width - 2 * pad;
    Widget& frame = card.add(card_frame(width, 0));
    int y = add_heading(card, AppPicker::kTitle, AppPicker::kDescription, width, 0, 640) + px(12);

    // The bar: two plain buttons on the left, the search entry on the right.
    add_select_buttons(card, pad, y, kBarHeight);
    Widget entry;
    entry.kind = Widget::Kind::Box;
    entry.name = "search";
    entry.role = Role::EditableText;
    entry.radius = 6;
    entry.look.fill = kWhite;
    entry.look.border_width = 1;
    entry.look.border = kBorder;
    const int sx = width - pad - px(kSearchWidth);
    entry.box = platform::Rect{sx, y, width - pad, y + px(kBarHeight)};
    card.add(entry);
    search_.place(to_rect(entry.box));
    y += px(kBarHeight) + px(8);

    // The list.
    Widget box;
    box.kind = Widget::Kind::Box;
    box.name = "list";
    box.radius = 8;
    box.look.fill = kBg;
    box.box = platform::Rect{pad, y, width - pad, y + px(kListHeight)};
    card.add(box);
    part.box = to_rect(box.box);
    int row_y = px(1);
    for (const AppRow* row : picker_.visible_rows()) {
        const std::string& name = row->entry.name;
        Widget avatar;
        avatar.kind = Widget::Kind::Button;  // a filled, centred disc
        avatar.centred = true;
        avatar.font = 12;
        avatar.bold = true;
        avatar.radius = kAvatar / 2;
        avatar.look.text = avatar_initial(name);
        avatar.look.fill = avatar_colour(name);
        avatar.look.text_colour = kWhite;
        avatar.box = platform::Rect{px(4), row_y, px(4) + px(kAvatar), row_y + px(kAvatar)};
        list.add(avatar);
        add_check_box(list, name, row->ticked, kTickPrefix + name, px(4 + kAvatar + 8), row_y,
                      px(kAvatar));
        row_y += px(kRowPitch);
    }
    part.content = row_y + px(1);
    y += px(kListHeight) + px(8);

    // The footer: the info line, the show-all toggle on the right.
    int toggle_w = 0;
    if (const auto toggle = picker_.toggle_text(); toggle && !toggle->empty()) {
        Widget t;
        t.kind = Widget::Kind::Button;
        t.role = Role::PushButton;
        t.name = "toggle";
        t.centred = true;
        t.font = 12;
        t.radius = 8;
        t.look.text = *toggle;
        t.look.text_colour = kBlue;
        t.look.hover = kBorder;
        t.look.command = {Command::Kind::None, "toggle"};
        toggle_w = static_cast<int>(card.measure(t).cx) + px(20);
        t.box = platform::Rect{width - pad - toggle_w, y, width - pad, y + px(28)};
        card.add(t);
    }
    Widget info = text_label(picker_.info(), 12, false, kMuted);
    info.name = "info";
    const int info_w = inner - toggle_w - (toggle_w > 0 ? px(12) : 0);
    const SIZE info_size = card.measure(info);
    const int info_top = y + std::max(0, (px(28) - static_cast<int>(info_size.cy)) / 2);
    const int info_h = place_label(card, info, pad, info_top, info_w);
    y = std::max(y + px(28), info_top + info_h) + px(14);
    frame.box = platform::Rect{0, 0, width, y};
    return y;
}

void AppPickerWindow::pressed(const std::string& key) {
    if (key == "all") {
        picker_.select_all();
    } else if (key == "none") {
        picker_.select_none();
    } else if (key == "toggle") {
        picker_.toggle_show_all();
    } else if (key.rfind(kTickPrefix, 0) == 0) {
        picker_.toggle(key.substr(std::string(kTickPrefix).size()));
    }
}

HWND AppPickerWindow::child_of(const std::string& name) const {
    return name == "search" ? search_.handle() : nullptr;
}

void AppPickerWindow::child_command(WPARAM w, LPARAM l) {
    if (reinterpret_cast<HWND>(l) == search_.handle() && HIWORD(w) == EN_CHANGE) {
        picker_.set_search(search_.text());
    }
}

}  // namespace hdb::gui::win32
