// Clicking and moving the pointer at a point of the last picture.
#include "inputs/keyboard.h"
#include "inputs/keys.h"
#include "inputs/mouse.h"
#include "json/literal.h"
#include "screen/input_actions.h"
#include "screen/input_gate.h"
#include "screen/input_words.h"
#include "screen/view.h"
#include "uia/vocabulary.h"

namespace hdb::server {

namespace {

constexpr double kTargetTimeout = 0.8;

// The delete test for the element under a left click. A label that answers
// with its own control type (the text inside a delete button) is judged by
// the strict rule rather than waved through.
bool clicks_delete(const std::string& name, int control_type) {
    if (control_type == 0 || uia::kClickableTypes.contains(control_type)) {
        return input_gate().is_delete_name(name, control_type);
    }
    return input_gate().is_delete_name(name, std::nullopt);
}

// Holds `keys` down in order, runs `act`, and releases them in reverse
// order whatever happened; keys already down are released when a later
// one fails to go down.
template <typename Act>
void holding(const std::vector<std::string>& keys, Act act) {
    inputs::Keyboard& kb = inputs::keyboard();
    std::vector<std::string> held;
    try {
        for (const auto& key : keys) {
            kb.key_down(key);
            held.push_back(key);
        }
        act();
    } catch (...) {
        try {
            kb.release_all(held);
        } catch (...) {
            // The error that ended the click is the one to report.
        }
        throw;
    }
    kb.release_all(held);
}

std::string joined(const std::vector<std::string>& names, std::string_view sep) {
    std::string out;
    for (const auto& n : names) {
        out += out.empty() ? n : std::string(sep) + n;
    }
    return out;
}

}  // namespace

std::string click(int64_t x, int64_t y, const std::string& button, int64_t clicks,
                  const std::vector<std::string>& modifiers) {
    if (clicks < 1) {
        throw ToolError("clicks phải từ 1 đến 3 (1 = click, 2 = đúp, 3 = ba lần).");
    }
    if (button == "none") {
        return move_mouse(x, y);
    }
    const platform::Point at = to_screen(Coord(x), Coord(y));
    clicks = std::min<int64_t>(clicks, 3);
    std::vector<std::string> keys;
    json::Array unknown;
    for (const auto& m : modifiers) {
        keys.push_back(inputs::key_name(m));
        if (!inputs::is_key_name(keys.back())) {
            unknown.emplace_back(keys.back());
        }
    }
    if (!unknown.empty()) {
        throw ToolError(std::string("Không nhận ra phím giữ kèm: ") +
                        json::literal_form(json::Value(unknown)));
    }
    // Held keys go down together before the click: win + r held is the Run box.
    refuse_forbidden_chord("click", keys, "Phím giữ kèm");
    auto [name, control_type] = button == "left"
                                    ? input_gate().target_at(at.x, at.y, kTargetTimeout)
                                    : std::pair<std::string, int>{"", 0};
    const std::string times =
        std::string(" x") + std::to_string(clicks) + " tại " + point_text(x, y);
    std::string description = "Click " + button + times;
    if (!keys.empty()) {
        description += " " + joined(keys, "+");
    }
    if (!name.empty()) {
        description += " vào \"" + name + "\"";
    }
    input_gate().guard("click", description, false, clicks_delete(name, control_type));
    // The held keys go down first, where the keyboard's focus is: the
    // policy judges them with the point.
    Input input;
    input.point = at;
    input.keys = keys;
    input_gate().check_allowed_app(input);
    holding(keys, [&] { inputs::click(at.x, at.y, button, static_cast<int>(clicks)); });
    input_gate().mark_focus_ok();
    return "Đã click " + button + times + ".";
}

std::string move_mouse(int64_t x, int64_t y) {
    const platform::Point at = to_screen(Coord(x), Coord(y));
    input_gate().guard("move_mouse", "Di chuột tới " + point_text(x, y), false, false);
    inputs::move(at.x, at.y, true);
    return "Chuột đã ở " + point_text(x, y) + ".";
}

const Action& actions::click() {
    static const Action action{
        .name = "click",
        .params = {required("x", Type::integer()), required("y", Type::integer()),
                   optional("button", Type::choice({"left", "right", "middle", "none"}), "left"),
                   optional("clicks", Type::integer(), 1),
                   optional("modifiers", Type::or_null(Type::list_of(Type::text())), nullptr)},
        .run =
            in_words([](const Args& a) {
                return text_result(server::click(a.integer("x"), a.integer("y"), a.text("button"),
                                                 a.integer("clicks"), a.texts("modifiers")));
            }),
        // Passes the stop gate in guard(), after checking its own arguments.
        .gate = Gate::InHandler,
        .read_after = true,
    };
    return action;
}

const Action& actions::move_mouse() {
    static const Action action{
        .name = "move_mouse",
        .params = {required("x", Type::integer()), required("y", Type::integer())},
        .run = in_words([](const Args& a) {
            return text_result(server::move_mouse(a.integer("x"), a.integer("y")));
        }),
        // Passes the stop gate in guard(), after checking its own arguments.
        .gate = Gate::InHandler,
    };
    return action;
}

}  // namespace hdb::server
