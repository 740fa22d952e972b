// The widget makers every page uses.
#include "gui/widget.h"

#include <utility>

namespace hdb::gui {

Look filled(Colour fill, Colour text, Colour hover, Command command, int border,
            Colour border_colour) {
    Look look;
    look.fill = fill;
    look.text_colour = text;
    look.hover = hover;
    look.command = std::move(command);
    look.border_width = border;
    look.border = border_colour;
    return look;
}

Widget& styled(Widget& widget, Look look) {
    look.text = std::move(widget.look.text);
    look.command = std::move(widget.look.command);
    widget.look = std::move(look);
    return widget;
}

Widget& WidgetList::add(Widget widget) {
    widget.page = page_;
    widgets_.push_back(std::move(widget));
    return widgets_.back();
}

Widget& WidgetList::label(const std::string& name, const std::string& text, int font, bool bold,
                          Colour colour) {
    Widget w;
    w.kind = Widget::Kind::Label;
    w.role = Role::StaticText;
    w.name = name;
    w.font = font;
    w.bold = bold;
    w.look.text = text;
    w.look.text_colour = colour;
    return add(std::move(w));
}

Widget& WidgetList::button(const std::string& name, const std::string& text, Command command,
                           int font, bool bold) {
    Widget& w = label(name, text, font, bold, kWhite);
    w.kind = Widget::Kind::Button;
    w.role = Role::PushButton;
    w.centred = true;
    w.look.command = std::move(command);
    return w;
}

Widget& WidgetList::card(const std::string& name) {
    Widget w;
    w.kind = Widget::Kind::Box;
    w.name = name;
    w.radius = kCardRadius;
    w.look = filled(kCard, kText, kTransparent, {}, 1, kBorder);
    return add(std::move(w));
}

Widget* WidgetList::find(const std::string& name) {
    return const_cast<Widget*>(std::as_const(*this).find(name));
}

const Widget* WidgetList::find(const std::string& name) const {
    for (const auto& w : widgets_) {
        if (w.name == name) {
            return &w;
        }
    }
    return nullptr;
}

}  // namespace hdb::gui
