// The search entry: the system's edit control, with its placeholder drawn
// in place of the empty text.
#include "search_entry_win32.h"
#include "keys_win32.h"

#include <stdexcept>

#include "card_window_win32.h"
#include "winui/utf16.h"
#include "winui/window.h"

namespace hdb::gui::win32 {

namespace {

constexpr Colour kPlaceholder = 0x858585;
constexpr int kInsetUnits = 8;
constexpr int kLineUnits = 18;

}  // namespace

SearchEntry::SearchEntry(HWND parent, double scale, int font_size, const std::string& placeholder)
    : scale_(scale), placeholder_(winui::to_wide(placeholder)) {
    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>(font_size * scale + 0.5);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring family = winui::to_wide(std::string(kFont));
    wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    font_ = winui::OwnedFont(CreateFontIndirectW(&lf));
    window_ = winui::OwnedWindow(
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
                        1, 1, parent, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!window_.get()) {
        throw std::runtime_error("Không tạo được ô tìm kiếm.");
    }
    SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    system_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_.get(), GWLP_WNDPROC));
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_.get(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&SearchEntry::procedure));
}

LRESULT CALLBACK SearchEntry::procedure(HWND entry, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<SearchEntry*>(GetWindowLongPtrW(entry, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(entry, message, w, l);
    }
    return winui::guarded("search entry", [&]() -> LRESULT {
        if (hand_tab_to_parent(entry, message, w)) {
            return 0;
        }
        switch (message) {
            case WM_PAINT:
                if (self->shows_placeholder()) {
                    PAINTSTRUCT ps;
                    HDC dc = BeginPaint(entry, &ps);
                    self->paint_placeholder(dc);
                    EndPaint(entry, &ps);
                    return 0;
                }
                break;
            case WM_PRINTCLIENT:
                if (self->shows_placeholder()) {
                    self->paint_placeholder(reinterpret_cast<HDC>(w));
                    return 0;
                }
                break;
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                InvalidateRect(entry, nullptr, TRUE);
                break;
            case WM_NCDESTROY:
                SetWindowLongPtrW(entry, GWLP_USERDATA, 0);
                SetWindowLongPtrW(entry, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->system_));
                break;
            default:
                break;
        }
        return CallWindowProcW(self->system_, entry, message, w, l);
    });
}

bool SearchEntry::shows_placeholder() const {
    return GetWindowTextLengthW(window_.get()) == 0 && GetFocus() != window_.get();
}

void SearchEntry::paint_placeholder(HDC dc) const {
    RECT client{};
    GetClientRect(window_.get(), &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const winui::Selection font(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour_ref(kPlaceholder));
    DrawTextW(dc, placeholder_.c_str(), static_cast<int>(placeholder_.size()), &client,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

void SearchEntry::place(const RECT& frame) {
    const auto px = [this](int units) { return static_cast<int>(units * scale_ + 0.5); };
    const int h = px(kLineUnits);
    const int top = frame.top + (frame.bottom - frame.top - h) / 2;
    SetWindowPos(window_.get(), nullptr, frame.left + px(kInsetUnits), top,
                 frame.right - frame.left - 2 * px(kInsetUnits), h, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string SearchEntry::text() const {
    return winui::to_utf8(winui::window_text(window_.get()));
}

}  // namespace hdb::gui::win32
