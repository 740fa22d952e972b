// The safety page's widgets as its state says, and where they go. Sizes
// are the design's layout units; `px` turns them into pixels for the
// window's DPI.
#include <algorithm>

#include "gui/safety_widgets.h"
#include "keys_win32.h"
#include "safety_scene_win32.h"
#include "text/trim.h"
#include "winui/utf16.h"
#include "winui/window.h"

namespace hdb::gui::win32 {

namespace {

constexpr int kCardPad = 18;  // the cards' side margins
constexpr int kModeButtonWidth = 180;
constexpr int kModeButtonHeight = 46;
constexpr int kCheckSize = 22;
constexpr int kSwitchWidth = 36;
constexpr int kPinsHeight = 120;
constexpr const char* kPinsBox = "pins_box";  // the notes' frame, under their edit control

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text::lf_line_ends(text)) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

}  // namespace

SafetyScene::SafetyScene(PanelScene& scene, HWND parent,
                         std::function<void(std::string)> pins_released,
                         std::function<void()> resized)
    : panel_(scene),
      parent_(parent),
      resized_(std::move(resized)),
      fonts_(scene.scene().scale()),
      pins_released_(std::move(pins_released)) {
    edit_.reset(CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0,
        0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (edit_.get() != nullptr) {
        SendMessageW(edit_.get(), WM_SETFONT,
                     reinterpret_cast<WPARAM>(fonts_.get(13, false, false)), FALSE);
        SetWindowLongPtrW(edit_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        edit_default_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            edit_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SafetyScene::edit_procedure)));
    }
}

SafetyScene::~SafetyScene() {
    if (edit_.get() != nullptr && edit_default_ != nullptr) {
        SetWindowLongPtrW(edit_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit_default_));
    }
}

LRESULT CALLBACK SafetyScene::edit_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<SafetyScene*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || self->edit_default_ == nullptr) {
        return DefWindowProcW(window, message, w, l);
    }
    if (hand_tab_to_parent(window, message, w)) {
        return 0;
    }
    const LRESULT result = CallWindowProcW(self->edit_default_, window, message, w, l);
    // The Tab (or Shift+Tab) that brought the focus here is released in the
    // box: that changes nothing.
    if (message == WM_KEYUP && w != VK_TAB && w != VK_SHIFT) {
        try {
            self->pins_released_(self->notes_text());
        } catch (...) {
            // The notes stay in the box; the next key release hands them on.
        }
    }
    return result;
}

void SafetyScene::watch(CardWindow& card) {
    card.show(false);
    card.set_resized([this](int) {
        if (resized_) {
            resized_();
        }
    });
}

void SafetyScene::show_admin_card(AdminCard& card) {
    if (admin_window_) {
        return;  // one card for the window's life: it outlives the pages
    }
    admin_window_ = std::make_unique<AdminCardWindow>(parent_, panel_.scene().scale(), card);
    watch(*admin_window_);
}

void SafetyScene::sync(SafetyPage& page) {
    Scene& s = panel_.scene();
    if (bound_ != &page) {
        // The old windows go first: they let go of the old page's cards.
        apps_window_.reset();
        folders_window_.reset();
        const double scale = s.scale();
        apps_window_ = std::make_unique<AppPickerWindow>(parent_, scale, page.app_picker());
        folders_window_ =
            std::make_unique<FolderPickerWindow>(parent_, scale, page.folder_picker());
        for (CardWindow* card : {static_cast<CardWindow*>(apps_window_.get()),
                                 static_cast<CardWindow*>(folders_window_.get())}) {
            watch(*card);
        }
        bound_ = &page;
    }
    show_safety_state(page, [&s](const std::string& widget) { return s.find(widget); });
    dirty_ = page.dirty();
    full_on_ = page.full_card().value();
    split_on_ = page.split();
    width_share_ = page.width_share();

    if (edit_.get() != nullptr) {
        if (notes_text() != text::lf_line_ends(page.pins())) {
            SetWindowTextW(edit_.get(), winui::to_wide(crlf(page.pins())).c_str());
        }
    }
}

int SafetyScene::layout(int width, int scroll) {
    Scene& s = panel_.scene();
    const auto px = [&](double units) { return s.px(units); };
    const Column column = page_column(s, width);
    const int x0 = column.x;
    const int w = column.width;
    const auto place = [&](const std::string& part, int x, int y, int pw, int ph) {
        panel_.place(safety_widget(part), x, y, pw, ph);
    };
    // A text in the column from x, wrapped at its own width when it has one.
    const auto text_row = [&](const std::string& part, int x, int y, int row_width) {
        Widget* widget = s.find(safety_widget(part));
        if (widget != nullptr && widget->wrap > 0) {
            row_width = std::min(row_width, px(widget->wrap));
        }
        const int h = panel_.height_of(safety_widget(part), row_width);
        place(part, x, y, row_width, h);
        return h;
    };
    const auto width_of = [&](const std::string& part, int minimum) {
        return panel_.button_width(safety_widget(part), minimum);
    };
    const int ix = x0 + px(kCardPad);
    const int iw = w - 2 * px(kCardPad);

    int y = px(24);
    y += text_row("title", x0, y, w) + px(2);
    y += text_row("subtitle", x0, y, w) + px(18);

    if (dirty_) {
        const int label_h = panel_.height_of(safety_widget("dirty_text"), w / 2);
        const int bar_h = std::max(label_h + px(20), px(34 + 8));
        place("dirty_bar", x0, y, w, bar_h);
        place("dirty_text", x0 + px(16), y + (bar_h - label_h) / 2, w / 2, label_h);
        const int revert_x = x0 + w - px(14) - px(90);
        place("dirty_revert", revert_x, y + (bar_h - px(34)) / 2, px(90), px(34));
        const int save_w = width_of("dirty_save", 120);
        place("dirty_save", revert_x - px(8) - save_w, y + (bar_h - px(34)) / 2, save_w, px(34));
        y += bar_h + px(12);
    }

    // The ask-mode picker.
    int top = y;
    // A card's title and description from `top`; returns where its
    // content begins.
    const auto card_head = [&](const std::string& prefix, int gap) {
        int at = top + px(16);
        at += text_row(prefix + "_title", ix, at, iw);
        return at + text_row(prefix + "_desc", ix, at, iw) + px(gap);
    };
    int c = card_head("mode", 12);
    int bx = ix;
    for (const auto key : ModePicker::kKeys) {
        place("mode:" + std::string(key), bx, c, px(kModeButtonWidth), px(kModeButtonHeight));
        bx += px(kModeButtonWidth + 10);
    }
    c += px(kModeButtonHeight + 2 + 8);
    c += text_row("mode_status", ix, c, iw) + px(2);
    c += text_row("mode_hint", ix, c, iw) + px(10);
    const int check = px(kCheckSize);
    const int every_h = std::max(check, panel_.height_of(safety_widget("every_text"), 0));
    place("every_box", ix, c + (every_h - check) / 2, check, check);
    place("every_text", ix + check + px(2), c, std::min(iw - check, width_of("every_text", 0)),
          every_h);
    c += every_h + px(16);
    place("mode_card", x0, top, w, c - top);
    y = c;

    // The applications and folders cards.
    cards_x_ = x0;
    y += px(16);
    if (apps_window_) {
        apps_y_ = y;
        y += apps_window_->place(x0, y - scroll, w);
    }
    y += px(16);
    if (folders_window_) {
        folders_y_ = y;
        y += folders_window_->place(x0, y - scroll, w);
    }

    // Full access, and the administrator-mode card under it.
    const auto switch_row = [&](const std::string& prefix, int x, int row_y) {
        const int sw = px(kSwitchWidth);
        const int sh = px(kSwitchHeight);
        const int text_h = panel_.height_of(safety_widget(prefix + "_text"), 0);
        const int h = std::max(sh, text_h);
        place(prefix + "_switch", x, row_y + (h - sh) / 2, sw, sh);
        const bool on = prefix == "full" ? full_on_ : split_on_;
        const int knob = sh - px(6);
        place(prefix + "_knob", on ? x + sw - px(3) - knob : x + px(3),
              row_y + (h - sh) / 2 + px(3), knob, knob);
        place(prefix + "_text", x + sw + px(2), row_y, width_of(prefix + "_text", 0), h);
        return h;
    };
    y += px(16);
    top = y;
    c = card_head("full", 10);
    c += switch_row("full", ix, c) + px(16);
    place("full_card", x0, top, w, c - top);
    y = c;
    if (admin_window_) {
        y += px(16);
        admin_y_ = y;
        y += admin_window_->place(x0, y - scroll, w);
    }

    // Split screen.
    y += px(16);
    top = y;
    c = card_head("split", 10);
    c += switch_row("split", ix, c) + px(10);
    const int left_w = width_of("side:left", 130);
    const int right_w = width_of("side:right", 130);
    place("sides", ix, c, left_w + right_w + px(6), px(34));
    place("side:left", ix + px(3), c + px(3), left_w, px(28));
    place("side:right", ix + px(3) + left_w, c + px(3), right_w, px(28));
    c += px(34 + 10);
    c += text_row("share_hint", ix, c, iw) + px(4);
    const int knob = px(kSliderHeight);
    const int track_x = ix + knob / 2;
    const int track_w = iw - knob;
    slider_ = RECT{track_x, c, track_x + track_w, c + knob};
    place("share_track", track_x, c + knob / 2 - px(2), track_w, px(4));
    const int64_t shown = std::clamp(width_share_, kWidthShareMin, kWidthShareMax);
    const int knob_x =
        track_x + static_cast<int>(static_cast<int64_t>(track_w) * (shown - kWidthShareMin) /
                                   (kWidthShareMax - kWidthShareMin));
    place("share_done", track_x, c + knob / 2 - px(2), knob_x - track_x, px(4));
    place("share_knob", knob_x - knob / 2, c, knob, knob);
    const int steps = static_cast<int>((kWidthShareMax - kWidthShareMin) / kWidthShareStep);
    for (int i = 0; i <= steps; ++i) {
        const int at = track_x + track_w * i / steps;
        const int half = track_w / steps / 2;
        place(share_part(kWidthShareMin + i * kWidthShareStep), std::max(ix, at - half), c - px(4),
              2 * half, knob + px(8));
    }
    c += knob + px(18);
    place("split_card", x0, top, w, c - top);
    y = c;

    // Pinned notes.
    y += px(16);
    top = y;
    c = card_head("pins", 8);
    place(kPinsBox, ix, c, iw, px(kPinsHeight));
    const int inset = px(6);
    edit_box_ = RECT{ix + inset, c + inset, ix + iw - inset, c + px(kPinsHeight) - inset};
    c += px(kPinsHeight + 4);
    c += text_row("pins_count", ix, c, iw) + px(14);
    place("pins_card", x0, top, w, c - top);
    y = c;

    // The bottom bar.
    y += px(16);
    place("save", x0, y, px(160), px(40));
    int bar_x = x0 + px(160 + 14);
    Widget* saved = s.find(safety_widget("saved"));
    const int saved_w = saved->look.text.empty() ? 0 : s.measure(*saved).cx;
    const int saved_h = panel_.height_of(safety_widget("saved"), 0);
    place("saved", bar_x, y + (px(40) - saved_h) / 2, saved_w, saved_h);
    bar_x += saved_w + px(14 + 8);
    place("revert", bar_x, y, px(110), px(40));
    y += px(40 + 16);
    return y;
}

void SafetyScene::place_controls(int scroll, bool shown) {
    if (edit_.get() != nullptr) {
        SetWindowPos(edit_.get(), nullptr, edit_box_.left, edit_box_.top - scroll,
                     edit_box_.right - edit_box_.left, edit_box_.bottom - edit_box_.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    const auto move = [&](CardWindow* card, int y) {
        if (card == nullptr) {
            return;
        }
        SetWindowPos(
            card->handle(), nullptr, cards_x_, y - scroll, 0, 0,
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    };
    move(apps_window_.get(), apps_y_);
    move(folders_window_.get(), folders_y_);
    move(admin_window_.get(), admin_y_);
}

void SafetyScene::print_controls(HDC dc) {
    const auto origin = [&](HWND child) {
        RECT at{};
        GetWindowRect(child, &at);
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&at), 2);
        return POINT{at.left, at.top};
    };
    for (CardWindow* card : {static_cast<CardWindow*>(apps_window_.get()),
                             static_cast<CardWindow*>(folders_window_.get()),
                             static_cast<CardWindow*>(admin_window_.get())}) {
        if (card == nullptr || !IsWindowVisible(card->handle())) {
            continue;
        }
        const platform::BgraImage picture = card->render();
        if (picture.width <= 0 || picture.height <= 0) {
            continue;
        }
        const BITMAPINFO info = bgra_bitmap_info(picture.width, picture.height);
        const POINT at = origin(card->handle());
        SetDIBitsToDevice(dc, at.x, at.y, static_cast<DWORD>(picture.width),
                          static_cast<DWORD>(picture.height), 0, 0, 0,
                          static_cast<UINT>(picture.height), picture.pixels.data(), &info,
                          DIB_RGB_COLORS);
    }
    if (edit_.get() != nullptr && IsWindowVisible(edit_.get())) {
        const POINT at = origin(edit_.get());
        POINT old{};
        SetViewportOrgEx(dc, at.x, at.y, &old);
        SendMessageW(edit_.get(), WM_PRINT, reinterpret_cast<WPARAM>(dc),
                     PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
    }
}

std::vector<HWND> SafetyScene::child_windows() const {
    std::vector<HWND> windows;
    for (const CardWindow* card : {static_cast<const CardWindow*>(apps_window_.get()),
                                   static_cast<const CardWindow*>(folders_window_.get()),
                                   static_cast<const CardWindow*>(admin_window_.get())}) {
        if (card != nullptr) {
            windows.push_back(card->handle());
        }
    }
    return windows;
}

std::string SafetyScene::notes_text() const {
    return edit_.get() != nullptr
               ? text::lf_line_ends(winui::to_utf8(winui::window_text(edit_.get())))
               : "";
}

std::optional<std::string> SafetyScene::text_of(const std::string& control) const {
    return control == safety_widget(kPinsBox) ? std::optional(notes_text()) : std::nullopt;
}

std::optional<int64_t> SafetyScene::width_share_at(POINT page_point) const {
    if (slider_.right <= slider_.left) {
        return std::nullopt;
    }
    const double at =
        static_cast<double>(page_point.x - slider_.left) / (slider_.right - slider_.left);
    const int steps = static_cast<int>((kWidthShareMax - kWidthShareMin) / kWidthShareStep);
    const int64_t step = std::clamp<int64_t>(static_cast<int64_t>(at * steps + 0.5), 0, steps);
    return kWidthShareMin + step * kWidthShareStep;
}

void SafetyScene::add_focusables(std::vector<Focusable>& controls) const {
    if (bound_ != nullptr) {
        add_safety_focusables(*bound_, admin_window_ != nullptr, controls);
    }
}

HWND SafetyScene::window_of(const std::string& control) const {
    if (control == safety_widget(kPinsBox)) {
        return edit_.get();
    }
    const CardWindow* card = card_of(control);
    return card != nullptr ? card->handle() : nullptr;
}

CardWindow* SafetyScene::card_of(const std::string& control) const {
    if (control == kAppsCard) {
        return apps_window_.get();
    }
    if (control == kFoldersCard) {
        return folders_window_.get();
    }
    if (control == kAdminCard) {
        return admin_window_.get();
    }
    return nullptr;
}

std::string SafetyScene::control_of(HWND window) const {
    for (const std::string& control : {safety_widget(kPinsBox), std::string(kAppsCard),
                                       std::string(kFoldersCard), std::string(kAdminCard)}) {
        const HWND w = window_of(control);
        if (w != nullptr && w == window) {
            return control;
        }
    }
    return "";
}

}  // namespace hdb::gui::win32
