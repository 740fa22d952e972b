#include "winui/window.h"

#include <iostream>

namespace hdb::winui {

void report_error(const char* what, const char* text) {
    std::cerr << what << ": " << text << '\n';
}

void Window::register_class(const wchar_t* name, HICON icon, HICON small_icon) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing)) {
        return;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Window::procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = icon;
    wc.hIconSm = small_icon;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

HWND Window::create(DWORD ex_style, const wchar_t* class_name, const wchar_t* title, DWORD style,
                    RECT frame, HWND parent) {
    window_ = CreateWindowExW(ex_style, class_name, title, style, frame.left, frame.top,
                              frame.right - frame.left, frame.bottom - frame.top, parent, nullptr,
                              GetModuleHandleW(nullptr), this);
    return window_;
}

void Window::destroy_window() {
    if (window_ != nullptr) {
        HWND window = std::exchange(window_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

void Window::forget_window() {
    if (window_ != nullptr) {
        SetWindowLongPtrW(std::exchange(window_, nullptr), GWLP_USERDATA, 0);
    }
}

LRESULT CALLBACK Window::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
        auto* creator = static_cast<Window*>(create->lpCreateParams);
        creator->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, w, l);
    }
    return guarded(self->what_, [&] { return self->dispatch(message, w, l); });
}

LRESULT Window::dispatch(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window_, &ps);
            RECT client{};
            GetClientRect(window_, &client);
            paint(dc, client);
            EndPaint(window_, &ps);
            return 0;
        }
        default:
            return handle_message(message, w, l);
    }
}

bool set_hand_cursor(HWND window, LPARAM hit, const std::function<bool(POINT)>& acts_at) {
    if (LOWORD(hit) != HTCLIENT) {
        return false;
    }
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    if (!acts_at(p)) {
        return false;
    }
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
}

std::wstring window_text(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace hdb::winui
