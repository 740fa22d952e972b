#include "gui/accessible.h"

#include <array>

#include "gui/pages.h"
#include "text/trim.h"

namespace hdb::gui {

namespace {

// Marks the pages draw before or after a label for the eye: the stop and
// start squares, the status dots, the tick of the chosen choice, arrows.
constexpr auto kMarks = std::to_array<std::string_view>({"■", "▶", "●", "○", "✓", "✖", "→", "←"});

// Drops the marks and blanks at the front (`front` true) or the back; the
// sidebar's icons (the guide's is a question mark) only stand in front.
std::string_view without_marks(std::string_view text, bool front) {
    for (bool dropped = true; dropped && !text.empty();) {
        dropped = false;
        const char edge = front ? text.front() : text.back();
        if (edge == ' ') {
            text = front ? text.substr(1) : text.substr(0, text.size() - 1);
            dropped = true;
            continue;
        }
        if (front) {
            for (const Page& page : pages()) {
                if (text.starts_with(page.icon)) {
                    text = text.substr(page.icon.size());
                    dropped = true;
                    break;
                }
            }
        }
        for (const std::string_view mark : kMarks) {
            if (front ? text.starts_with(mark) : text.ends_with(mark)) {
                text = front ? text.substr(mark.size()) : text.substr(0, text.size() - mark.size());
                dropped = true;
                break;
            }
        }
    }
    return text;
}

}  // namespace

std::string accessible_name(std::string_view shown) {
    const std::string line = text::join(text::split_whitespace(shown), " ");
    return std::string(without_marks(without_marks(line, true), false));
}

ControlState control_state(Role role, const Look& look) {
    ControlState state;
    state.checked = role == Role::CheckBox && look.on;
    state.selected = role == Role::RadioButton && look.on;
    // A slider is moved, not pressed: its command is its own kind of step.
    const bool pressed =
        role == Role::PushButton || role == Role::CheckBox || role == Role::RadioButton;
    state.unavailable = pressed && look.command == Command{};
    return state;
}

std::string_view default_action(Role role, const ControlState& state) {
    if (state.unavailable) {
        return "";
    }
    switch (role) {
        case Role::PushButton:
            return "Bấm";
        case Role::CheckBox:
            return state.checked ? "Tắt" : "Bật";
        case Role::RadioButton:
            return "Chọn";
        case Role::Slider:
        case Role::EditableText:
        case Role::List:
        case Role::StaticText:
        case Role::None:
        default:
            return "";
    }
}

}  // namespace hdb::gui
