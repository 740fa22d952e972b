// Input on the simulated desktop: accepted events are journaled and move the
// pointer. Input is refused when the scene's input budget is spent, and while
// an elevated process owns the foreground window and this process is not
// elevated (as Windows' integrity levels refuse it).
#include <algorithm>

#include "platform/input.h"
#include "sim/journal.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

const char* button_name(MouseButton b) {
    switch (b) {
        case MouseButton::Right:
            return "right";
        case MouseButton::Middle:
            return "middle";
        case MouseButton::Left:
        default:
            return "left";
    }
}

bool input_refused(const sim::Scene& s) {
    if (s.input_budget && *s.input_budget == 0) {
        return true;
    }
    const auto* fg = sim::detail::find_window(s, s.foreground);
    const auto* owner = fg != nullptr ? sim::detail::find_process(s, fg->info.pid) : nullptr;
    return owner != nullptr && owner->elevated && !s.self_elevated;
}

void journal(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
        case Kind::PointerMove:
            sim::record("pointer_move", {{"x", e.position.x}, {"y", e.position.y}});
            break;
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            sim::record("button",
                        {{"button", button_name(e.button)}, {"down", e.kind == Kind::ButtonDown}});
            break;
        case Kind::Wheel:
        case Kind::HorizontalWheel:
            sim::record("wheel",
                        {{"data", e.wheel}, {"horizontal", e.kind == Kind::HorizontalWheel}});
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            sim::record("key", {{"vk", static_cast<int>(e.code)},
                                {"extended", e.extended},
                                {"down", e.kind == Kind::KeyDown}});
            break;
        case Kind::UnicodeDown:
        case Kind::UnicodeUp:
        default:
            sim::record("unicode", {{"unit", static_cast<int>(e.code)},
                                    {"down", e.kind == Kind::UnicodeDown}});
            break;
    }
}

}  // namespace

size_t send_input(std::span<const InputEvent> events) {
    size_t accepted = 0;
    for (const auto& e : events) {
        const bool taken = sim::detail::with_scene([&](sim::Scene& s) {
            if (input_refused(s)) {
                return false;
            }
            if (s.input_budget) {
                --*s.input_budget;
            }
            if (e.kind == InputEvent::Kind::PointerMove) {
                // The pointer stays on the desktop, however far it is sent.
                const Rect all = sim::detail::desktop_bounds(s);
                s.cursor = {std::clamp(e.position.x, all.left, all.right - 1),
                            std::clamp(e.position.y, all.top, all.bottom - 1)};
            }
            return true;
        });
        if (!taken) {
            break;
        }
        journal(e);
        ++accepted;
    }
    return accepted;
}

std::optional<Point> cursor_position() {
    return sim::detail::with_scene([](sim::Scene& s) { return std::optional(s.cursor); });
}

}  // namespace hdb::platform
