// The texts and looks of the panel's own dialogs.
#include "gui/dialogs.h"

namespace hdb::gui {

namespace {

// The dialog's chief button: filled, bold, centred.
Widget& main_button(WidgetList& list, const std::string& name, const std::string& text) {
    Widget& b = list.button(name, text, {Command::Kind::None, name}, 13, true);
    b.radius = 8;
    b.look.fill = kBlue;
    b.look.hover = kBlueHover;
    return b;
}

// A further button: like `first`, its text plain on no fill.
Widget& other_button(WidgetList& list, const Widget& first, const std::string& name,
                     const std::string& text, Colour text_colour) {
    Widget b = first;
    b.name = name;
    b.bold = false;
    b.look.text = text;
    b.look.fill = kTransparent;
    b.look.hover = kBorder;
    b.look.text_colour = text_colour;
    b.look.command = {Command::Kind::None, name};
    return list.add(std::move(b));
}

}  // namespace

WidgetList choice_widgets(const std::string& text, const std::string& ok,
                          const std::string& cancel) {
    WidgetList list;
    Widget& message = list.label("text", text, 14, false, kText);
    message.wrap = 370;
    const Widget& yes = main_button(list, "ok", ok);
    other_button(list, yes, "cancel", cancel, kMuted);
    return list;
}

WidgetList chat_widgets(const std::string& question) {
    WidgetList list;
    list.label("question", question, 14, true, kText);
    list.label("hint", "Khung chat cũ: bấm vào nó trong danh sách bên trái sau khi mở.", 12, false,
               kMuted)
        .wrap = 390;
    const Widget& fresh = main_button(list, "new", "Khung chat mới");
    Widget& old = other_button(list, fresh, "old", "Khung chat cũ", kText);
    old.look.border_width = 1;
    old.look.border = kBorder;
    Widget& later = other_button(list, old, "later", "Để sau", kMuted);
    later.look.border_width = 0;
    return list;
}

}  // namespace hdb::gui
