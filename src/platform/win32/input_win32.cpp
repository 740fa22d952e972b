// Synthetic mouse and keyboard input through SendInput.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/window_system.h"
#include "text/rounding.h"

namespace hdb::platform {

namespace {

struct ButtonFlags {
    DWORD down;
    DWORD up;
};

ButtonFlags button_flags(MouseButton button) {
    switch (button) {
        case MouseButton::Right:
            return {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};
        case MouseButton::Middle:
            return {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP};
        case MouseButton::Left:
        default:
            return {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    }
}

// Absolute mouse coordinates span the virtual desktop as 0..65535: the
// leftmost pixel column is 0 and the rightmost 65535. Not clamped to the
// desktop, so a position off the desktop stays off it (the system stops the
// pointer at the edge), but held within one desktop width beyond each edge:
// the system scales the value by the screen size in 32 bits, and a far-off
// position would wrap around to the other side. A desktop of 0 or 1 pixel
// counts as 2, which keeps the divisor above zero.
constexpr int64_t kAbsoluteSpan = 65535;

LONG normalise(int position, int origin, int extent) {
    const double span = std::max(2, extent) - 1;
    const double offset = static_cast<double>(position) - static_cast<double>(origin);
    const int64_t scaled =
        text::round_half_even(offset * static_cast<double>(kAbsoluteSpan) / span).value_or(0);
    return static_cast<LONG>(std::clamp<int64_t>(scaled, -kAbsoluteSpan, 2 * kAbsoluteSpan));
}

INPUT mouse_event(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    return input;
}

INPUT key_event(WORD vk, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return input;
}

INPUT virtual_key(const InputEvent& e, bool up) {
    DWORD flags = up ? KEYEVENTF_KEYUP : 0;
    if (e.extended) {
        flags |= KEYEVENTF_EXTENDEDKEY;
    }
    const auto scan = static_cast<WORD>(MapVirtualKeyW(e.code, MAPVK_VK_TO_VSC));
    return key_event(e.code, scan, flags);
}

INPUT to_input(const InputEvent& e, const Rect& desktop) {
    switch (e.kind) {
        case InputEvent::Kind::PointerMove: {
            INPUT input =
                mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK);
            input.mi.dx = normalise(e.position.x, desktop.left, desktop.width());
            input.mi.dy = normalise(e.position.y, desktop.top, desktop.height());
            return input;
        }
        case InputEvent::Kind::ButtonDown:
            return mouse_event(button_flags(e.button).down);
        case InputEvent::Kind::ButtonUp:
            return mouse_event(button_flags(e.button).up);
        case InputEvent::Kind::Wheel:
            // A negative amount travels as its 32-bit two's complement.
            return mouse_event(MOUSEEVENTF_WHEEL, static_cast<DWORD>(e.wheel));
        case InputEvent::Kind::HorizontalWheel:
            return mouse_event(MOUSEEVENTF_HWHEEL, static_cast<DWORD>(e.wheel));
        case InputEvent::Kind::KeyDown:
            return virtual_key(e, false);
        case InputEvent::Kind::KeyUp:
            return virtual_key(e, true);
        case InputEvent::Kind::UnicodeDown:
            return key_event(0, e.code, KEYEVENTF_UNICODE);
        case InputEvent::Kind::UnicodeUp:
            return key_event(0, e.code, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
        default:
            return mouse_event(0);  // no flags: the system moves nothing
    }
}

}  // namespace

size_t send_input(std::span<const InputEvent> events) {
    if (events.empty()) {
        return 0;
    }
    make_process_dpi_aware();
    const Rect desktop = virtual_desktop();  // read afresh for every call
    std::vector<INPUT> inputs;
    inputs.reserve(events.size());
    for (const InputEvent& e : events) {
        inputs.push_back(to_input(e, desktop));
    }
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::optional<Point> cursor_position() {
    make_process_dpi_aware();
    POINT p{};
    if (!GetCursorPos(&p)) {
        return std::nullopt;
    }
    return Point{p.x, p.y};
}

}  // namespace hdb::platform
