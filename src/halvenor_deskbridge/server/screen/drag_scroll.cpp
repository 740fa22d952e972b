// Dragging along strokes and turning the mouse wheel.
#include <algorithm>
#include <span>

#include "inputs/mouse.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "screen/input_actions.h"
#include "screen/input_gate.h"
#include "screen/input_words.h"
#include "screen/view.h"

namespace hdb::server {

namespace {

constexpr size_t kMaxStrokes = 50;
constexpr size_t kMaxPoints = 2000;
constexpr double kAfterStroke = 0.05;
constexpr int64_t kMaxNotches = 50;

Coord as_coord(const json::Value& v) {
    return v.is_int() ? Coord(v.as_int()) : Coord(v.as_float());
}

// Every stroke's points in screen pixels, one view for all of them; a bad
// point anywhere refuses the whole call before anything is drawn.
std::vector<std::vector<inputs::PointF>> mapped_strokes(const json::Array& strokes) {
    const View view = current_view();
    std::vector<std::vector<inputs::PointF>> mapped;
    for (const auto& stroke : strokes) {
        const json::Array& points = stroke.as_array();
        for (const auto& p : points) {
            if (p.as_array().size() < 2) {
                throw ToolError("Mỗi điểm phải có dạng [x, y].");
            }
        }
        if (points.empty()) {
            throw ToolError("Mỗi nét cần ít nhất một điểm [x, y].");
        }
        std::vector<inputs::PointF> line;
        for (const auto& p : points) {
            const json::Array& xy = p.as_array();
            const platform::Point at = to_screen(view, as_coord(xy[0]), as_coord(xy[1]));
            line.push_back({static_cast<double>(at.x), static_cast<double>(at.y)});
        }
        if (line.size() == 1) {
            line.push_back(line.front());
        }
        mapped.push_back(std::move(line));
    }
    return mapped;
}

// The policy's view of strokes: a drag through every point, where the
// button goes down, on and up.
Input drag_input(std::span<const std::vector<inputs::PointF>> lines) {
    Input input{.action = "drag"};
    for (const auto& line : lines) {
        for (const inputs::PointF& p : line) {
            input.path.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
        }
    }
    return input;
}

}  // namespace

std::string draw(const json::Array& strokes, const std::string& button, double speed) {
    if (strokes.empty()) {
        throw ToolError("Chưa có nét nào để vẽ.");
    }
    size_t given = 0;
    for (const auto& stroke : strokes) {
        given += stroke.as_array().size();
    }
    if (strokes.size() > kMaxStrokes || given > kMaxPoints) {
        throw ToolError("Tối đa 50 nét và 2.000 điểm mỗi lần gọi.");
    }
    const auto mapped = mapped_strokes(strokes);
    size_t points = 0;
    for (const auto& line : mapped) {
        points += line.size();
    }
    const std::string n = std::to_string(mapped.size());
    input_gate().guard("draw", "Vẽ " + n + " nét (" + std::to_string(points) + " điểm)", false,
                       false);
    input_gate().check_allowed_app(drag_input(mapped));
    for (const auto& line : mapped) {
        input_gate().check_stop();
        // Judged again where the windows are now (the strokes before may
        // have moved, closed or raised the window that covered what lies
        // under this one), and where the button comes up as a click there:
        // a menu item or a button under it is pressed.
        Input stroke = drag_input({&line, 1});
        stroke.point =
            platform::Point{static_cast<int>(line.back().x), static_cast<int>(line.back().y)};
        input_gate().check_allowed_app(stroke);
        inputs::drag(line, button, speed, input_gate().check_stop);
        platform::clock().sleep(kAfterStroke);
    }
    return "Đã vẽ " + n + " nét.";
}

std::string drag(const json::Array& strokes, const std::string& button, double speed) {
    return draw(strokes, button, speed);
}

std::string scroll(int64_t amount, std::optional<int64_t> x, std::optional<int64_t> y,
                   bool horizontal) {
    if (x.has_value() != y.has_value()) {
        throw ToolError("Cần cả x và y (hoặc bỏ cả hai để cuộn ở vị trí chuột hiện tại).");
    }
    amount = std::clamp(amount, -kMaxNotches, kMaxNotches);
    // Mapped before the gate: a point outside the picture must not be logged
    // as a scroll that went ahead.
    std::optional<platform::Point> at;
    if (x) {
        at = to_screen(Coord(*x), Coord(*y));
    }
    const std::string n = std::to_string(amount);
    input_gate().guard("scroll", "Cuộn " + n, false, false);
    // The wheel turns the window under the pointer when no point is given.
    // The point is not a click's: what lies under it is not pressed.
    Input input;
    if (const auto under = at ? at : platform::cursor_position()) {
        input.path.push_back(*under);
    }
    input_gate().check_allowed_app(input);
    inputs::wheel(static_cast<double>(amount), horizontal, at);
    return "Đã cuộn " + n + " nấc.";
}

namespace {

using StrokeHandler = std::string (*)(const json::Array&, const std::string&, double);

// drag and draw take the same strokes.
Action stroke_action(std::string name, StrokeHandler handler, bool read_after) {
    return Action{
        .name = std::move(name),
        .params = {required("strokes",
                            Type::list_of(Type::list_of(Type::list_of(Type::integer())))),
                   optional("button", Type::choice({"left", "right"}), "left"),
                   optional("speed", Type::number(), 1.0)},
        .run =
            in_words([handler](const Args& a) {
                return text_result(
                    handler(a.value("strokes").as_array(), a.text("button"), a.number("speed")));
            }),
        // Passes the stop gate in guard(), after checking its own arguments.
        .gate = Gate::InHandler,
        .read_after = read_after,
    };
}

}  // namespace

const Action& actions::drag() {
    static const Action action = stroke_action("drag", server::drag, true);
    return action;
}

const Action& actions::draw() {
    static const Action action = stroke_action("draw", server::draw, false);
    return action;
}

const Action& actions::scroll() {
    static const Action action{
        .name = "scroll",
        .params = {required("amount", Type::integer()),
                   optional("x", Type::or_null(Type::integer()), nullptr),
                   optional("y", Type::or_null(Type::integer()), nullptr),
                   optional("horizontal", Type::boolean(), false)},
        .run =
            in_words([](const Args& a) {
                return text_result(server::scroll(a.integer("amount"), a.opt_integer("x"),
                                                  a.opt_integer("y"), a.boolean("horizontal")));
            }),
        // Passes the stop gate in guard(), after checking its own arguments.
        .gate = Gate::InHandler,
        .read_after = true,
    };
    return action;
}

}  // namespace hdb::server
