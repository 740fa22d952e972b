#include <windowsx.h>

#include "dialog_win32.h"
#include "gui/geometry.h"
#include "keys_win32.h"
#include "settings/identity.h"
#include "winui/utf16.h"

namespace hdb::gui::win32 {

namespace {

constexpr wchar_t kClass[] = L"HalvenorDeskbridge.Dialog";
constexpr UINT_PTR kGrabTimer = 1;
constexpr UINT kGrabMs = 150;

}  // namespace

Dialog::Dialog(HWND owner, double scale, int width_units, int height_units,
               std::function<void(const std::string&)> pressed)
    : Window("dialog"), owner_(owner), scene_(scale), pressed_(std::move(pressed)) {
    register_class(kClass);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, scene_.px(width_units), scene_.px(height_units)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    RECT panel{};
    GetWindowRect(owner, &panel);
    const int w = frame.right - frame.left;
    const int h = frame.bottom - frame.top;
    const Origin at = dialog_origin(panel.left, panel.top, panel.right - panel.left,
                                    panel.bottom - panel.top, w, h);
    if (create(WS_EX_DLGMODALFRAME, kClass, winui::to_wide(std::string(settings::kAppName)).c_str(),
               style, {at.x, at.y, at.x + w, at.y + h}, owner) != nullptr) {
        SetTimer(handle(), kGrabTimer, kGrabMs, nullptr);
    }
}

Dialog::~Dialog() {
    close("");
}

void Dialog::show(DialogButtons keys) {
    if (handle() == nullptr) {
        return;
    }
    focus_.set_controls(scene_.focusables());
    focus_.set_default(keys.enter);
    focus_.set_cancel(keys.escape);
    focus_.focus(keys.enter);
    focus_cues_ = focus_cues_shown(owner_);  // opened by a key: the mark shows at once
    ShowWindow(handle(), SW_SHOW);
    UpdateWindow(handle());
}

void Dialog::close(const std::string& key) {
    if (handle() == nullptr) {
        return;
    }
    if (grabbed_) {
        EnableWindow(owner_, TRUE);  // before the dialog goes, so the panel gets the focus back
    }
    accessible_.disconnect();
    destroy_window();
    if (pressed_) {
        auto pressed = std::move(pressed_);
        pressed(key);
    }
}

std::vector<AccessibleItem> Dialog::accessible_items() {
    std::vector<AccessibleItem> items;
    add_scene_items(items, scene_, 0);
    return items;
}

void Dialog::press(const Widget& button) {
    const std::string key = button.look.command.key;
    close(key);
}

void Dialog::paint(HDC dc, const RECT& client) {
    scene_.paint(dc, client, colour_ref(kBg), 0, pointer_.hovered(),
                 focus_cues_ ? scene_.find(focus_.focused()) : nullptr);
}

// Whatever the message did to the focus, assistive tools hear of it.
LRESULT Dialog::handle_message(UINT message, WPARAM w, LPARAM l) {
    const LRESULT result = answer(message, w, l);
    accessible_.focus_is(handle(), focus_.focused());
    return result;
}

LRESULT Dialog::answer(UINT message, WPARAM w, LPARAM l) {
    if (const auto answer = accessible_.handle(handle(), message, w, l)) {
        return *answer;
    }
    switch (message) {
        case WM_TIMER:
            if (w == kGrabTimer) {
                KillTimer(handle(), kGrabTimer);
                grabbed_ = true;
                EnableWindow(owner_, FALSE);
            }
            return 0;
        case WM_MOUSEMOVE:
            pointer_.move(handle(), scene_.button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)}, 0));
            return 0;
        case WM_MOUSELEAVE:
            pointer_.leave(handle());
            return 0;
        case WM_SETCURSOR:
            if (winui::set_hand_cursor(
                    handle(), l, [this](POINT p) { return scene_.button_at(p, 0) != nullptr; })) {
                return TRUE;
            }
            break;
        case WM_LBUTTONUP: {
            Widget* button = scene_.button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)}, 0);
            if (button != nullptr) {
                press(*button);
            }
            return 0;
        }
        case WM_KEYDOWN: {
            const auto key = key_press(w, l);
            const KeyOutcome outcome = key ? focus_.press(*key) : KeyOutcome{};
            if (outcome.kind == KeyOutcome::Kind::Run) {
                close(outcome.command.key);
            } else if (outcome.kind == KeyOutcome::Kind::Moved) {
                focus_cues_ = true;
                InvalidateRect(handle(), nullptr, FALSE);
            }
            return 0;
        }
        case WM_QUERYUISTATE:
            return focus_cues_ ? 0 : UISF_HIDEFOCUS;
        case WM_CLOSE:
            close("");
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle(), message, w, l);
}

void wait_until_closed(const Dialog& dialog) {
    MSG msg;
    while (dialog.open()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 1);
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace hdb::gui::win32
