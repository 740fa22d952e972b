// The safety page's card windows: painting, the list part's scrolling,
// clicks, the keyboard's focus and what assistive tools are told.
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "card_window_win32.h"
#include "gui/safety_page.h"
#include "keys_win32.h"

namespace hdb::gui::win32 {

namespace {

constexpr wchar_t kClass[] = L"HalvenorDeskbridge.Card";
constexpr int kWheelStepUnits = 40;
constexpr Colour kUntickedBorder = 0x9AA3B5;
constexpr int kCheckBoxUnits = 20;
constexpr int kPadUnits = 18;

// The list part is copied in inside its rounded corners.
constexpr int kListInsetX = 2;
constexpr int kListInsetY = 4;

}  // namespace

CardWindow::CardWindow(HWND parent, double scale)
    : Window("settings card"),
      parent_(parent),
      scale_(scale),
      card_(std::make_unique<Scene>(scale)),
      list_(std::make_unique<Scene>(scale)) {
    register_class(kClass);
    if (create(0, kClass, L"", WS_CHILD | WS_CLIPCHILDREN, {0, 0, 1, 1}, parent) == nullptr) {
        throw std::runtime_error("Không tạo được thẻ của trang cài đặt.");
    }
}

CardWindow::~CardWindow() {
    accessible_.disconnect();
    destroy_window();
}

std::vector<AccessibleItem> CardWindow::accessible_items() {
    std::vector<AccessibleItem> items;
    add_scene_items(items, *card_, 0);
    const auto below = std::stable_partition(items.begin(), items.end(), [&](const auto& item) {
        return item.widget != nullptr && above_list(*item.widget);
    });
    std::vector<AccessibleItem> after(std::make_move_iterator(below),
                                      std::make_move_iterator(items.end()));
    items.erase(below, items.end());
    add_scene_items(items, *list_, list_scroll_,
                    {part_.box.left + px(kListInsetX), part_.box.top + px(kListInsetY)});
    items.insert(items.end(), std::make_move_iterator(after.begin()),
                 std::make_move_iterator(after.end()));
    // A drawn frame whose control is a child window (the search box) is
    // told as that window, not twice.
    std::erase_if(items, [&](const AccessibleItem& item) {
        return item.widget != nullptr && child_of(item.widget->name) != nullptr;
    });
    for (HWND child = GetWindow(handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        add_window_item(items, handle(), child);
    }
    return items;
}

void CardWindow::press(const Widget& button) {
    if (!button.look.command.key.empty()) {
        const std::string key = button.look.command.key;
        pressed(key);  // may build the widgets again
    }
}

int CardWindow::place(int x, int y, int width) {
    if (width != width_ || height_ == 0) {
        width_ = width;
        rebuild();
    }
    SetWindowPos(handle(), nullptr, x, y, width_, height_,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return height_;
}

void CardWindow::show(bool shown) {
    ShowWindow(handle(), shown ? SW_SHOWNA : SW_HIDE);
}

void CardWindow::rebuild() {
    if (width_ <= 0) {
        return;  // not placed yet: the first placing builds
    }
    pointer_.forget();
    card_ = std::make_unique<Scene>(scale_);
    list_ = std::make_unique<Scene>(scale_);
    part_ = ListPart{};
    const int before = height_;
    height_ = build(*card_, *list_, part_, width_);
    scroll_list(0);
    SetWindowPos(handle(), nullptr, 0, 0, width_, height_,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    InvalidateRect(handle(), nullptr, FALSE);
    if (before != 0 && before != height_ && resized_) {
        resized_(height_);
    }
    accessible_.refreshed(handle());
}

bool CardWindow::above_list(const Widget& w) const {
    return w.box.top < part_.box.top;
}

bool CardWindow::in_list(POINT p) const {
    return PtInRect(&part_.box, p) != FALSE;
}

void CardWindow::scroll_list(int pixels) {
    const int shown = part_.box.bottom - part_.box.top - 2 * px(kListInsetY);
    const int most = std::max(0, part_.content - shown);
    const int next = std::clamp(list_scroll_ + pixels, 0, most);
    if (next != list_scroll_) {
        list_scroll_ = next;
        InvalidateRect(handle(), nullptr, FALSE);
    }
}

Widget* CardWindow::button_at(POINT p) {
    if (in_list(p)) {
        const POINT q{p.x - part_.box.left - px(kListInsetX),
                      p.y - part_.box.top - px(kListInsetY)};
        return list_->button_at(q, list_scroll_);
    }
    return card_->button_at(p, 0);
}

const Widget* CardWindow::focus_mark_in(Scene& scene) {
    if (GetFocus() != handle() || !focus_cues_shown(handle()) || focus_.focused().empty()) {
        return nullptr;
    }
    return scene.find(focus_.focused());
}

void CardWindow::paint_into(HDC dc, const Widget* hovered) {
    RECT client{0, 0, width_, height_};
    card_->paint(dc, client, colour_ref(kBg), 0, hovered, focus_mark_in(*card_));
    const RECT inner{part_.box.left + px(kListInsetX), part_.box.top + px(kListInsetY),
                     part_.box.right - px(kListInsetX), part_.box.bottom - px(kListInsetY)};
    const int w = inner.right - inner.left;
    const int h = inner.bottom - inner.top;
    if (w <= 0 || h <= 0) {
        return;
    }
    const RECT list_client{0, 0, w, h};
    winui::paint_buffered(dc, inner, [&](HDC memory) {
        list_->paint(memory, list_client, colour_ref(kBg), list_scroll_, hovered,
                     focus_mark_in(*list_));
    });
}

platform::BgraImage CardWindow::render() {
    platform::BgraImage image = paint_to_image(width_, height_, [&](HDC dc) {
        paint_into(dc, nullptr);
        // The system's controls inside the card (the search entry) draw
        // themselves.
        for (HWND child = GetWindow(handle(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) {
                continue;
            }
            RECT at{};
            GetWindowRect(child, &at);
            MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&at), 2);
            POINT old{};
            SetViewportOrgEx(dc, at.left, at.top, &old);
            SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                         PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
            SetViewportOrgEx(dc, old.x, old.y, nullptr);
        }
    });
    return image;
}

std::optional<RECT> CardWindow::button_box(const std::string& key) {
    if (const Widget* w = card_->find(key)) {
        return to_rect(w->box);
    }
    if (const Widget* w = list_->find(key)) {
        RECT box = to_rect(w->box);
        OffsetRect(&box, part_.box.left + px(kListInsetX),
                   part_.box.top + px(kListInsetY) - list_scroll_);
        return box;
    }
    return std::nullopt;
}

std::optional<RECT> CardWindow::focus_box() {
    return focus_.focused().empty() ? std::nullopt : button_box(focus_.focused());
}

bool CardWindow::enter(bool backwards) {
    sync_focus();
    if (!focus_.focus_first(backwards)) {
        return false;
    }
    carry_out({KeyOutcome::Kind::Moved, focus_.focused(), {}}, backwards);
    return true;
}

void CardWindow::sync_focus() {
    std::vector<Focusable> before;
    std::vector<Focusable> after;
    for (auto& f : card_->focusables()) {
        const Widget* w = card_->find(f.name);
        f.child_window = child_of(f.name) != nullptr;
        (w != nullptr && above_list(*w) ? before : after).push_back(std::move(f));
    }
    std::vector<Focusable> list = list_->focusables();
    before.insert(before.end(), list.begin(), list.end());
    before.insert(before.end(), after.begin(), after.end());
    focus_.set_controls(std::move(before));
}

void CardWindow::carry_out(const KeyOutcome& outcome, bool backwards) {
    switch (outcome.kind) {
        case KeyOutcome::Kind::Moved: {
            const HWND child = child_of(outcome.focused);
            SetFocus(child != nullptr ? child : handle());
            // A line of the list part scrolls into its view, and the page
            // scrolls to show it.
            if (const Widget* w = list_->find(outcome.focused)) {
                const int shown = part_.box.bottom - part_.box.top - 2 * px(kListInsetY);
                if (w->box.top < list_scroll_) {
                    scroll_list(w->box.top - list_scroll_);
                } else if (w->box.bottom > list_scroll_ + shown) {
                    scroll_list(w->box.bottom - list_scroll_ - shown);
                }
            }
            if (focus_box()) {
                SendMessageW(parent_, kShowFocus, 0, reinterpret_cast<LPARAM>(handle()));
            }
            InvalidateRect(handle(), nullptr, FALSE);
            return;
        }
        case KeyOutcome::Kind::Run:
            InvalidateRect(handle(), nullptr, FALSE);
            pressed(outcome.command.key);  // may build the widgets again
            return;
        case KeyOutcome::Kind::Left:
            PostMessageW(parent_, kTabOut, backwards ? 1 : 0, reinterpret_cast<LPARAM>(handle()));
            return;
        case KeyOutcome::Kind::Nothing:
        default:
            return;
    }
}

void CardWindow::paint(HDC dc, const RECT&) {
    paint_into(dc, pointer_.hovered());
}

// Whatever the message did to the focus, assistive tools hear of it.
LRESULT CardWindow::handle_message(UINT message, WPARAM w, LPARAM l) {
    const LRESULT result = answer(message, w, l);
    accessible_.focus_is(handle(), focus_.focused());
    return result;
}

LRESULT CardWindow::answer(UINT message, WPARAM w, LPARAM l) {
    if (const auto answer = accessible_.handle(handle(), message, w, l)) {
        return *answer;
    }
    switch (message) {
        case WM_COMMAND:
            child_command(w, l);
            return 0;
        case WM_MOUSEWHEEL: {
            POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            ScreenToClient(handle(), &p);
            const int shown = part_.box.bottom - part_.box.top - 2 * px(kListInsetY);
            if (in_list(p) && part_.content > shown) {
                scroll_list(-GET_WHEEL_DELTA_WPARAM(w) * px(kWheelStepUnits) / WHEEL_DELTA);
                return 0;
            }
            return SendMessageW(parent_, message, w, l);  // the page scrolls
        }
        case WM_MOUSEMOVE:
            pointer_.move(handle(), button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)}));
            return 0;
        case WM_MOUSELEAVE:
            pointer_.leave(handle());
            return 0;
        case WM_SETCURSOR:
            if (winui::set_hand_cursor(handle(), l, [this](POINT p) {
                    const Widget* over = button_at(p);
                    return over != nullptr && !over->look.command.key.empty();
                })) {
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN: {
            Widget* at = button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            pointer_.press(at);
            sync_focus();
            if (at == nullptr || !focus_.focus(at->name)) {
                focus_.clear();
            }
            SetFocus(handle());
            return 0;
        }
        case WM_KEYDOWN: {
            const auto key = key_press(w, l);
            if (!key) {
                break;
            }
            show_focus_cues(handle());
            sync_focus();
            const KeyOutcome outcome = focus_.press(*key);
            if (outcome.kind == KeyOutcome::Kind::Nothing) {
                break;
            }
            carry_out(outcome, key->shift);
            return 0;
        }
        case kTabOut:  // Tab in the search entry: on from it
        case kChildFocused: {
            sync_focus();
            const auto from = reinterpret_cast<HWND>(l);
            for (const auto& f : focus_.controls()) {
                if (from != nullptr && child_of(f.name) == from) {
                    focus_.focus(f.name);
                }
            }
            if (message == kTabOut) {
                carry_out(focus_.press({Key::Tab, w == 1}), w == 1);
            } else {
                PostMessageW(parent_, kChildFocused, 0, reinterpret_cast<LPARAM>(handle()));
            }
            return 0;
        }
        case WM_SETFOCUS:
            PostMessageW(parent_, kChildFocused, 0, reinterpret_cast<LPARAM>(handle()));
            InvalidateRect(handle(), nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            InvalidateRect(handle(), nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            const Widget* released =
                pointer_.release(button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)}));
            if (released != nullptr) {
                press(*released);
            }
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(handle(), message, w, l);
}

int add_heading(Scene& scene, const std::string& title, const std::string& description, int width,
                int gap_units, int wrap_units) {
    const int pad = scene.px(kPadUnits);
    const int inner = width - 2 * pad;
    int y = scene.px(16);
    y += place_label(scene, text_label(title, 15, true, kText), pad, y, inner);
    y += scene.px(gap_units);
    Widget desc = text_label(description, 12, false, kMuted);
    desc.wrap = wrap_units;
    return y + place_label(scene, desc, pad, y, inner);
}

void add_select_buttons(Scene& scene, int x, int y, int height_units) {
    for (const auto& [text, key] :
         {std::pair{safety_text::kSelectAll, "all"}, std::pair{safety_text::kSelectNone, "none"}}) {
        Widget b = card_button(std::string(text), key, false);
        const int bw = button_width(scene, b);
        b.box = platform::Rect{x, y, x + bw, y + scene.px(height_units)};
        scene.add(b);
        x += bw + scene.px(8);
    }
}

Widget card_frame(int width, int height) {
    Widget w;
    w.kind = Widget::Kind::Box;
    w.name = "frame";
    w.radius = kCardRadius;
    w.look.fill = kCard;
    w.look.border_width = 1;
    w.look.border = kBorder;
    w.box = platform::Rect{0, 0, width, height};
    return w;
}

Widget text_label(const std::string& text, int font, bool bold, Colour colour) {
    Widget w;
    w.kind = Widget::Kind::Label;
    w.role = Role::StaticText;
    w.font = font;
    w.bold = bold;
    w.look.text = text;
    w.look.text_colour = colour;
    return w;
}

int place_label(Scene& scene, Widget label, int x, int y, int width) {
    if (label.wrap == 0 || scene.px(label.wrap) > width) {
        label.wrap = static_cast<int>(width / scene.scale());
    }
    const SIZE size = scene.measure(label);
    label.box = platform::Rect{x, y, x + std::min<int>(width, size.cx + 1), y + size.cy};
    scene.add(label);
    return size.cy;
}

Widget card_button(const std::string& text, const std::string& key, bool primary) {
    Widget w;
    w.kind = Widget::Kind::Button;
    w.role = Role::PushButton;
    w.font = 12;
    w.centred = true;
    w.radius = 8;
    w.look.text = text;
    w.name = key;
    w.look.command = {Command::Kind::None, key};
    if (primary) {
        w.look.fill = kBlue;
        w.look.hover = kBlueHover;
        w.look.text_colour = kWhite;
    } else {
        w.look.fill = kTransparent;
        w.look.border_width = 1;
        w.look.border = kBorder;
        w.look.hover = kBorder;
        w.look.text_colour = kText;
    }
    return w;
}

int button_width(Scene& scene, const Widget& button, int minimum_units) {
    return std::max(scene.px(minimum_units),
                    static_cast<int>(scene.measure(button).cx) + scene.px(28));
}

void add_check_box(Scene& scene, const std::string& text, bool ticked, const std::string& key,
                   int x, int y, int height, int max_right) {
    const int side = scene.px(kCheckBoxUnits);
    const int top = y + (height - side) / 2;
    Widget box;
    box.kind = Widget::Kind::Button;
    box.role = Role::CheckBox;
    box.centred = true;
    box.font = 12;
    box.bold = true;
    box.radius = 5;
    box.name = key;
    box.look.command = {Command::Kind::None, key};
    if (ticked) {
        box.look.text = "✓";
        box.look.on = true;
        box.look.fill = kBlue;
        box.look.hover = kBlueHover;
        box.look.text_colour = kWhite;
    } else {
        box.look.fill = kWhite;
        box.look.border_width = 2;
        box.look.border = kUntickedBorder;
        box.look.hover = kBorder;
    }
    box.box = platform::Rect{x, top, x + side, top + side};
    scene.add(box);
    // The text is part of the check box: a click on it ticks too.
    Widget label;
    label.kind = Widget::Kind::Button;
    label.role = Role::StaticText;
    label.font = 12;
    label.look.text = text;
    label.look.text_colour = kText;
    label.look.command = {Command::Kind::None, key};
    const int text_w = static_cast<int>(scene.measure(label).cx) + scene.px(10);
    const int lx = x + side - scene.px(2);  // the button's own text margin follows
    label.box = platform::Rect{lx, y, std::min(lx + text_w + scene.px(8), max_right), y + height};
    scene.add(label);
}

}  // namespace hdb::gui::win32
