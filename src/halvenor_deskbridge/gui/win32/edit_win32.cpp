// Native EDIT controls over the scene's Edit widgets.
#include <windows.h>
#include <commctrl.h>

#include "edit_win32.h"
#include "keys_win32.h"
#include "winui/utf16.h"
#include "winui/window.h"

namespace hdb::gui::win32 {

namespace {

constexpr UINT_PTR kPlaceholderSubclass = 1;
constexpr UINT_PTR kTabSubclass = 2;
constexpr Colour kPlaceholder = 0x858585;

// The control's own line ends; a NUL, which would end the control's text
// there and hide all that follows, shows as U+FFFD.
std::wstring with_crlf(const std::string& text) {
    std::wstring out;
    for (const wchar_t c : winui::to_wide(text)) {
        if (c == L'\n') {
            out += L'\r';
        }
        out += c == L'\0' ? L'\xFFFD' : c;
    }
    return out;
}

std::string without_cr(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')) {
            out += text[i];
        }
    }
    return winui::to_utf8(out);
}

// The greyed hint of an empty entry that does not have the focus, drawn
// after the control has painted itself (comctl32's cue banner is not in
// every edit control the program may get).
void draw_placeholder(HWND control, HDC dc, const Widget& widget) {
    if (widget.placeholder.empty() || GetWindowTextLengthW(control) > 0 || GetFocus() == control) {
        return;
    }
    RECT area{};
    SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour_ref(kPlaceholder));
    const std::wstring hint = winui::to_wide(widget.placeholder);
    DrawTextW(dc, hint.c_str(), static_cast<int>(hint.size()), &area,
              DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_TOP);
    SelectObject(dc, old);
}

LRESULT CALLBACK placeholder_procedure(HWND control, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                       DWORD_PTR data) {
    const auto* widget = reinterpret_cast<const Widget*>(data);
    switch (message) {
        case WM_PAINT: {
            const LRESULT result = DefSubclassProc(control, message, w, l);
            const HDC dc = GetDC(control);
            if (dc != nullptr) {
                draw_placeholder(control, dc, *widget);
                ReleaseDC(control, dc);
            }
            return result;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(control, nullptr, TRUE);
            break;
        default:
            break;
    }
    return DefSubclassProc(control, message, w, l);
}

// Tab leaves the control for the next one of the page.
LRESULT CALLBACK tab_procedure(HWND control, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                               DWORD_PTR) {
    if (hand_tab_to_parent(control, message, w)) {
        return 0;
    }
    return DefSubclassProc(control, message, w, l);
}

}  // namespace

Edits::Control& Edits::control_for(Widget& widget) {
    const auto found = controls_.find(widget.name);
    if (found != controls_.end()) {
        return found->second;
    }
    DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
    if (widget.multiline) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
    }
    if (widget.read_only) {
        style |= ES_READONLY;
    }
    Control& control = controls_[widget.name];
    control.widget = &widget;
    control.window.reset(CreateWindowExW(0, L"EDIT", L"", style, 0, 0, 0, 0, parent_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(next_id_++)),
                                         GetModuleHandleW(nullptr), nullptr));
    const HWND window = control.window.get();
    if (window != nullptr) {
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(scene_.font(widget)), FALSE);
        if (widget.multiline) {
            SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // no 32K cap on the log
        }
        SetWindowSubclass(window, tab_procedure, kTabSubclass, 0);
        if (!widget.placeholder.empty()) {
            SetWindowSubclass(window, placeholder_procedure, kPlaceholderSubclass,
                              reinterpret_cast<DWORD_PTR>(&widget));
        }
        if (!widget.look.text.empty()) {
            SetWindowTextW(window, with_crlf(widget.look.text).c_str());
        }
    }
    control.fill.reset(CreateSolidBrush(colour_ref(widget.look.fill)));
    return control;
}

void Edits::sync(int scroll) {
    for (Widget& widget : scene_.all()) {
        if (widget.kind != Widget::Kind::Edit) {
            continue;
        }
        const HWND window = control_for(widget).window.get();
        if (window == nullptr) {
            continue;
        }
        if (!scene_.shows(widget)) {
            if (IsWindowVisible(window)) {
                ShowWindow(window, SW_HIDE);
            }
            continue;
        }
        RECT box = to_rect(widget.box);
        if (!widget.fixed) {
            OffsetRect(&box, 0, -scroll);
        }
        // Inside the frame, clear of its rounded corners and border.
        const int side = scene_.px(std::max(6, widget.radius / 2 + 2));
        int top = box.top + scene_.px(6);
        int bottom = box.bottom - scene_.px(6);
        if (!widget.multiline) {
            const int line = scene_.measure(widget, "Ấy").cy + scene_.px(2);
            top = box.top + (box.bottom - box.top - line) / 2;
            bottom = top + line;
        }
        SetWindowPos(window, nullptr, box.left + side, top, box.right - box.left - 2 * side,
                     bottom - top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

std::optional<std::string> Edits::text(const std::string& name) const {
    const auto found = controls_.find(name);
    if (found == controls_.end() || found->second.window.get() == nullptr) {
        return std::nullopt;
    }
    return without_cr(winui::window_text(found->second.window.get()));
}

void Edits::set_text(const std::string& name, const std::string& text) {
    Widget* widget = scene_.find(name);
    if (widget == nullptr || widget->kind != Widget::Kind::Edit) {
        return;
    }
    widget->look.text = text;
    const HWND window = control_for(*widget).window.get();
    if (window == nullptr) {
        return;
    }
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SetWindowTextW(window, with_crlf(text).c_str());
    SendMessageW(window, EM_SETSEL, 0, 0);
    SendMessageW(window, EM_SCROLLCARET, 0, 0);
    SendMessageW(window, WM_HSCROLL, SB_LEFT, 0);
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
}

HWND Edits::window_of(const std::string& name) const {
    const auto found = controls_.find(name);
    return found != controls_.end() ? found->second.window.get() : nullptr;
}

Widget* Edits::widget_of(HWND control) {
    for (auto& [name, c] : controls_) {
        if (control != nullptr && c.window.get() == control) {  // not one that was never made
            return c.widget;
        }
    }
    return nullptr;
}

HBRUSH Edits::colours(HWND control, HDC dc) {
    for (auto& [name, c] : controls_) {
        if (c.window.get() == control) {
            SetTextColor(dc, colour_ref(c.widget->look.text_colour));
            SetBkColor(dc, colour_ref(c.widget->look.fill));
            return c.fill.get();
        }
    }
    return nullptr;
}

void Edits::print(HDC dc) {
    for (auto& [name, c] : controls_) {
        const HWND window = c.window.get();
        if (window == nullptr || !IsWindowVisible(window)) {
            continue;
        }
        RECT place{};
        GetWindowRect(window, &place);
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&place), 2);
        // As the control has drawn itself, its scroll bars included.
        UpdateWindow(window);
        const HDC own = GetWindowDC(window);
        if (own != nullptr) {
            BitBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   own, 0, 0, SRCCOPY);
            ReleaseDC(window, own);
        }
    }
}

}  // namespace hdb::gui::win32
