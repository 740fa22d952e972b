// The folder card's widgets and where they go.
#include "folder_picker_win32.h"

#include <algorithm>

#include "folders/folders.h"

namespace hdb::gui::win32 {

namespace {

constexpr int kPad = 18;
constexpr int kRowHeight = 28;
constexpr int kRowPad = 3;
constexpr int kRemoveSide = 28;
// The selector's frame and its segment that is not chosen.
constexpr Colour kSegmentBack = 0x979DA2;
constexpr Colour kSegmentHover = 0xB3B3B3;

// A key of a row's control: "<what>:<row id>[:<mode>]".
std::string row_key(const char* what, int id, std::string_view mode = {}) {
    std::string key = std::string(what) + ":" + std::to_string(id);
    if (!mode.empty()) {
        key += ":" + std::string(mode);
    }
    return key;
}

}  // namespace

FolderPickerWindow::FolderPickerWindow(HWND parent, double scale, FolderPicker& picker)
    : CardWindow(parent, scale), picker_(picker) {
    picker_.set_redraw([this] { rebuild(); });
}

FolderPickerWindow::~FolderPickerWindow() {
    picker_.set_redraw({});
}

int FolderPickerWindow::build(Scene& card, Scene& list, ListPart& part, int width) {
    (void)list;
    (void)part;
    const int pad = px(kPad);
    const int inner = width - 2 * pad;
    Widget& frame = card.add(card_frame(width, 0));
    int y =
        add_heading(card, FolderPicker::kTitle, FolderPicker::kDescription, width, 0, 640) + px(10);
    add_select_buttons(card, pad, y, 30);
    Widget add = card_button(FolderPicker::kAddFolder, "add", true);
    const int add_w = button_width(card, add);
    add.box = platform::Rect{width - pad - add_w, y, width - pad, y + px(30)};
    card.add(add);
    y += px(30) + px(6);

    // The list: the selectors line up, with the remove buttons' column
    // when any line has one.
    Widget& box = card.add([&] {
        Widget b;
        b.kind = Widget::Kind::Box;
        b.name = "list";
        b.radius = 8;
        b.look.fill = kBg;
        return b;
    }());
    const auto& rows = picker_.rows();
    const bool any_removable =
        std::any_of(rows.begin(), rows.end(), [](const FolderRow& r) { return r.removable; });
    const int right = width - pad - (any_removable ? px(kRemoveSide + 6) : 0);
    Widget segment;
    segment.kind = Widget::Kind::Button;
    segment.role = Role::RadioButton;
    segment.centred = true;
    segment.font = 12;
    segment.radius = 5;
    int segment_w = 0;
    for (const auto& name : folders::kModeNames) {
        segment.look.text = std::string(name.name);
        segment_w = std::max<int>(segment_w, card.measure(segment).cx + px(24));
    }
    int row_y = y;
    for (const auto& row : rows) {
        const int top = row_y + px(kRowPad);
        const int h = px(kRowHeight);
        const int sel_right = right - px(6);
        const int sel_left = sel_right - 2 * segment_w - px(4);
        // Left to right, the reading order: the check box, the selector.
        const int text_right = sel_left - px(6) - px(8);
        // A long path is cut short rather than run under the selector.
        add_check_box(card, row.path, row.on, row_key("tick", row.id), pad + px(8), top, h,
                      text_right);
        Widget back;
        back.kind = Widget::Kind::Box;
        back.radius = 6;
        back.look.fill = kSegmentBack;
        back.box = platform::Rect{sel_left, top, sel_right, top + h};
        card.add(back);
        int sx = sel_left + px(2);
        for (const auto& name : folders::kModeNames) {
            const bool chosen = row.mode == name.mode;
            Widget s = segment;
            s.name = row_key("mode", row.id, name.mode);
            s.group = row_key("mode", row.id);  // the row's two values: the arrows choose
            s.look.text = std::string(name.name);
            s.look.text_colour = kWhite;
            s.look.fill = chosen ? kBlue : kSegmentBack;
            s.look.hover = chosen ? kBlueHover : kSegmentHover;
            s.look.command = {Command::Kind::None, s.name};
            s.look.on = chosen;
            s.box = platform::Rect{sx, top + px(2), sx + segment_w, top + h - px(2)};
            card.add(s);
            sx += segment_w;
        }
        if (row.removable) {
            Widget remove;
            remove.kind = Widget::Kind::Button;
            remove.role = Role::PushButton;
            remove.name = row_key("remove", row.id);
            remove.centred = true;
            remove.font = 12;
            remove.radius = 6;
            remove.look.text = "✕";
            remove.look.text_colour = kMuted;
            remove.look.hover = kBorder;
            remove.look.command = {Command::Kind::None, remove.name};
            const int rx = width - pad - px(6) - px(kRemoveSide);
            remove.box = platform::Rect{rx, top, rx + px(kRemoveSide), top + px(kRemoveSide)};
            card.add(remove);
        }
        row_y += h + 2 * px(kRowPad);
    }
    box.box = platform::Rect{pad, y, width - pad, std::max(row_y, y + px(8))};
    y = box.box.bottom + px(6);
    Widget info = text_label(picker_.info(), 12, false, kMuted);
    info.name = "info";
    y += place_label(card, info, pad, y, inner) + px(14);
    frame.box = platform::Rect{0, 0, width, y};
    return y;
}

void FolderPickerWindow::pressed(const std::string& key) {
    if (key == "all" || key == "none") {
        picker_.set_all(key == "all");
        return;
    }
    if (key == "add") {
        picker_.add_folder();
        return;
    }
    const size_t colon = key.find(':');
    if (colon == std::string::npos) {
        return;
    }
    const std::string what = key.substr(0, colon);
    const std::string rest = key.substr(colon + 1);
    const size_t second = rest.find(':');
    const int id = std::stoi(rest.substr(0, second));
    if (what == "tick") {
        picker_.toggle(id);
    } else if (what == "remove") {
        picker_.remove(id);
    } else if (what == "mode" && second != std::string::npos) {
        picker_.set_mode(id, rest.substr(second + 1));
    }
}

}  // namespace hdb::gui::win32
