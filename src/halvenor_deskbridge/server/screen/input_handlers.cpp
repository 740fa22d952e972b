// The pointer and keyboard actions called with the tool front's converted
// arguments (the front's table declares their parameters).
#include "server/input_actions.h"

namespace hdb::server {

namespace {

std::vector<std::string> texts(const json::Value& v) {
    std::vector<std::string> out;
    if (v.is_array()) {
        for (const auto& item : v.as_array()) {
            out.push_back(item.as_string());
        }
    }
    return out;
}

}  // namespace

Result click_entry(const Args& a) {
    return text_result(click(a.integer("x"), a.integer("y"), a.text("button"), a.integer("clicks"),
                             texts(a.value("modifiers"))));
}

Result move_mouse_entry(const Args& a) {
    return text_result(move_mouse(a.integer("x"), a.integer("y")));
}

Result drag_entry(const Args& a) {
    return text_result(drag(a.value("strokes").as_array(), a.text("button"), a.number("speed")));
}

Result draw_entry(const Args& a) {
    return text_result(_draw(a.value("strokes").as_array(), a.text("button"), a.number("speed")));
}

Result scroll_entry(const Args& a) {
    return text_result(scroll(a.integer("amount"), a.opt_integer("x"), a.opt_integer("y"),
                              a.boolean("horizontal")));
}

Result type_text_entry(const Args& a) {
    return text_result(type_text(a.text("text"), a.boolean("press_enter")));
}

Result press_keys_entry(const Args& a) {
    return text_result(press_keys(texts(a.value("keys")), a.integer("repeat")));
}

Result copy_text_entry(const Args& a) {
    return text_result(copy_text(a.boolean("select_all")));
}

}  // namespace hdb::server
