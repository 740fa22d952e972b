// The administrator-mode card's widgets and where they go.
#include "admin_card_win32.h"

#include <algorithm>

namespace hdb::gui::win32 {

namespace {

constexpr int kPad = 18;
constexpr Colour kDisabledText = 0xBDBDBD;

}  // namespace

AdminCardWindow::AdminCardWindow(HWND parent, double scale, AdminCard& card)
    : CardWindow(parent, scale), card_(card) {
    card_.set_redraw([this] { rebuild(); });
}

AdminCardWindow::~AdminCardWindow() {
    card_.set_redraw({});
}

int AdminCardWindow::build(Scene& card, Scene& list, ListPart& part, int width) {
    (void)list;
    (void)part;
    const AdminCardLook& look = card_.look();
    const int pad = px(kPad);
    const int inner = width - 2 * pad;
    Widget& frame = card.add(card_frame(width, 0));
    int y = add_heading(card, AdminCard::kTitle, AdminCard::kDescription, width, 4, 620);
    y += px(8);
    Widget status = text_label(look.status, 12, true, look.status_colour);
    status.name = "status";
    y += place_label(card, status, pad, y, inner);
    y += px(8);
    Widget button;
    button.kind = Widget::Kind::Button;
    button.role = Role::PushButton;
    button.name = "toggle";
    button.centred = true;
    button.font = 13;
    button.bold = true;
    button.radius = 8;
    button.look.text = look.button;
    button.look.fill = look.button_fill;
    if (look.button_enabled) {
        button.look.text_colour = kWhite;
        button.look.hover = look.button_fill == kBlue ? kBlueHover : kBorder;
        button.look.command = {Command::Kind::None, "toggle"};
    } else {
        button.look.text_colour = kDisabledText;
    }
    const int bw = std::min(inner, button_width(card, button));
    button.box = platform::Rect{pad, y, pad + bw, y + px(34)};
    card.add(button);
    y += px(34) + px(16);
    frame.box = platform::Rect{0, 0, width, y};
    return y;
}

void AdminCardWindow::pressed(const std::string& key) {
    if (key == "toggle" && card_.look().button_enabled) {
        card_.toggle();
    }
}

}  // namespace hdb::gui::win32
