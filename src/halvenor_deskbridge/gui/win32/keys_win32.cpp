#include "keys_win32.h"

namespace hdb::gui::win32 {

std::optional<KeyPress> key_press(WPARAM virtual_key, LPARAM l) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool repeat = (l & (1 << 30)) != 0;  // the key was already down
    if (repeat &&
        (virtual_key == VK_SPACE || virtual_key == VK_RETURN || virtual_key == VK_ESCAPE)) {
        return std::nullopt;
    }
    switch (virtual_key) {
        case VK_TAB:
            return KeyPress{Key::Tab, shift};
        case VK_SPACE:
            return KeyPress{Key::Space, shift};
        case VK_RETURN:
            return KeyPress{Key::Enter, shift};
        case VK_ESCAPE:
            return KeyPress{Key::Escape, shift};
        case VK_LEFT:
            return KeyPress{Key::Left, shift};
        case VK_RIGHT:
            return KeyPress{Key::Right, shift};
        case VK_UP:
            return KeyPress{Key::Up, shift};
        case VK_DOWN:
            return KeyPress{Key::Down, shift};
        case VK_HOME:
            return KeyPress{Key::Home, shift};
        case VK_END:
            return KeyPress{Key::End, shift};
        case VK_PRIOR:
            return KeyPress{Key::PageUp, shift};
        case VK_NEXT:
            return KeyPress{Key::PageDown, shift};
        default:
            return std::nullopt;
    }
}

bool hand_tab_to_parent(HWND control, UINT message, WPARAM w) {
    if (message == WM_KEYDOWN && w == VK_TAB) {
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        PostMessageW(GetParent(control), kTabOut, shift ? 1 : 0, reinterpret_cast<LPARAM>(control));
        return true;
    }
    if (message == WM_SETFOCUS) {
        PostMessageW(GetParent(control), kChildFocused, 0, reinterpret_cast<LPARAM>(control));
    }
    return message == WM_CHAR && w == L'\t';
}

namespace {

HWND top_of(HWND window) {
    const HWND top = GetAncestor(window, GA_ROOT);
    return top != nullptr ? top : window;
}

}  // namespace

bool focus_cues_shown(HWND window) {
    return (SendMessageW(top_of(window), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

void show_focus_cues(HWND window) {
    SendMessageW(top_of(window), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

}  // namespace hdb::gui::win32
