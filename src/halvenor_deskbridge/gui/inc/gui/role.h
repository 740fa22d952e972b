#pragma once
// What a drawn control of the panel is to the keyboard and to assistive
// tools: its accessible role, and the group within which the arrow keys move
// (the ask-mode picker, a two-value selector). The portable pages give each
// widget these; the Windows view only maps them to Windows' own names.
#include <string>

namespace hdb::gui {

enum class Role {
    None,          // drawn only: boxes, pictures; neither focused nor exposed
    StaticText,    // a label or a text shown by the refresh
    PushButton,    // pressed by Space or Enter, or its default action
    CheckBox,      // a switch or a check box: Space toggles it
    RadioButton,   // one choice of a group: the arrow keys move within it
    Slider,        // the arrows move it by one step, Page Up/Down by more
    EditableText,  // a text box of the system's own
    List,          // a read-only list of lines (the history)
};

// The states a control shows, as assistive tools name them.
struct ControlState {
    bool checked = false;      // a check box that is on
    bool selected = false;     // the chosen radio button of its group
    bool focused = false;      // it has the keyboard focus
    bool unavailable = false;  // shown but not pressable now
    bool operator==(const ControlState&) const = default;
};

// Takes part in the Tab order and can hold the focus.
constexpr bool is_focusable(Role role) {
    switch (role) {
        case Role::PushButton:
        case Role::CheckBox:
        case Role::RadioButton:
        case Role::Slider:
        case Role::EditableText:
        case Role::List:
            return true;
        case Role::None:
        case Role::StaticText:
        default:
            return false;
    }
}

}  // namespace hdb::gui
