#pragma once
// Synthetic mouse and keyboard input (SendInput). Every function reports how
// many events the system accepted, so a caller can tell "refused at once"
// from "refused part-way" (a program running with administrator rights, the
// lock screen or a UAC prompt holding the input).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/geometry.h"

namespace hdb::platform {

enum class MouseButton { Left, Right, Middle };

// One wheel notch in wheel data (WHEEL_DELTA).
inline constexpr int kWheelNotch = 120;

struct InputEvent {
    enum class Kind {
        PointerMove,  // absolute: `position` in virtual-desktop pixels
        ButtonDown,   // `button`, where the pointer is
        ButtonUp,
        Wheel,            // vertical; `wheel` > 0 turns away from the user
        HorizontalWheel,  // `wheel` > 0 turns right
        KeyDown,          // `code` is a virtual-key code; `extended` sets KEYEVENTF_EXTENDEDKEY
        KeyUp,
        UnicodeDown,  // `code` is one UTF-16 code unit (KEYEVENTF_UNICODE)
        UnicodeUp,
    };
    Kind kind = Kind::PointerMove;
    Point position;
    MouseButton button = MouseButton::Left;
    int wheel = 0;  // wheel data: multiples of kWheelNotch, signed
    uint16_t code = 0;
    bool extended = false;

    static InputEvent pointer_move(Point p) {
        InputEvent e;
        e.position = p;
        return e;
    }
    static InputEvent button_down(MouseButton b) { return mouse(Kind::ButtonDown, b); }
    static InputEvent button_up(MouseButton b) { return mouse(Kind::ButtonUp, b); }
    static InputEvent wheel_turn(int data, bool horizontal) {
        InputEvent e;
        e.kind = horizontal ? Kind::HorizontalWheel : Kind::Wheel;
        e.wheel = data;
        return e;
    }
    static InputEvent key_down(uint16_t vk, bool extended = false) {
        return key(Kind::KeyDown, vk, extended);
    }
    static InputEvent key_up(uint16_t vk, bool extended = false) {
        return key(Kind::KeyUp, vk, extended);
    }
    static InputEvent unicode_down(uint16_t unit) { return key(Kind::UnicodeDown, unit, false); }
    static InputEvent unicode_up(uint16_t unit) { return key(Kind::UnicodeUp, unit, false); }

  private:
    static InputEvent mouse(Kind k, MouseButton b) {
        InputEvent e;
        e.kind = k;
        e.button = b;
        return e;
    }
    static InputEvent key(Kind k, uint16_t code, bool extended) {
        InputEvent e;
        e.kind = k;
        e.code = code;
        e.extended = extended;
        return e;
    }
};

// Sends the events in one SendInput call and returns how many the system
// accepted (events.size() on success, 0 when refused). Pointer positions are
// normalised against the virtual desktop read at the moment of the call.
size_t send_input(std::span<const InputEvent> events);

// One event; true when the system accepted it.
inline bool send_input(const InputEvent& event) {
    return send_input({&event, 1}) == 1;
}

// The pointer position (GetCursorPos), or nullopt when it cannot be read.
std::optional<Point> cursor_position();

}  // namespace hdb::platform
