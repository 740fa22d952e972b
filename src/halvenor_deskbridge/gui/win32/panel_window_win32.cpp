// The panel window's messages, its dispatcher and its dialogs.
#include <windowsx.h>
#include <shellscalingapi.h>

#include <exception>

#include "dialog_win32.h"
#include "folder_picker_win32.h"
#include "gui/dialogs.h"
#include "gui/geometry.h"
#include "gui/gui.h"
#include "keys_win32.h"
#include "panel_window_win32.h"
#include "platform/window_system.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "winui/com.h"
#include "winui/utf16.h"

namespace hdb::gui::win32 {

namespace {

constexpr wchar_t kClass[] = L"HalvenorDeskbridge.Panel";
constexpr UINT kPostedMessage = WM_APP + 1;
constexpr UINT_PTR kUntopmostTimer = 1;
constexpr UINT kTopmostHoldMs = 400;
constexpr int kWantedWidth = 1040;
constexpr int kWantedHeight = 700;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr Colour kThumb = 0x8C8C8C;
constexpr Colour kThumbHover = 0x666666;

const std::string kAppName(settings::kAppName);

double system_scale() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::wstring asset(const char* name) {
    return winui::to_wide(settings::assets_dir() + "\\" + name);
}

}  // namespace

// Calls for the window thread travel as posted messages; a timer holds the
// delayed ones. Once the window is gone nothing is accepted.
class PanelWindow::WindowDispatcher : public Dispatcher {
  public:
    bool post(std::function<void()> call, int delay_ms) override {
        const HWND window = window_.load();
        if (window == nullptr) {
            return false;
        }
        auto* message = new std::function<void()>(std::move(call));
        if (!PostMessageW(window, kPostedMessage, static_cast<WPARAM>(std::max(delay_ms, 0)),
                          reinterpret_cast<LPARAM>(message))) {
            delete message;
            return false;
        }
        return true;
    }
    std::atomic<HWND> window_{nullptr};
};

PanelWindow::PanelWindow(const ClientTable& clients, PanelServices services,
                         std::optional<double> scale)
    : Window("panel window"),
      clients_(clients),
      services_(std::move(services)),
      wanted_scale_(scale),
      dispatcher_(std::make_shared<WindowDispatcher>()) {}

PanelWindow::~PanelWindow() {
    panel_.reset();
    destroy();
}

std::shared_ptr<Dispatcher> PanelWindow::dispatcher() {
    return dispatcher_;
}

void PanelWindow::create(int show_command) {
    static const bool registered = [] {
        register_class(
            kClass,
            static_cast<HICON>(LoadImageW(nullptr, asset("icon.ico").c_str(), IMAGE_ICON, 0, 0,
                                          LR_LOADFROMFILE | LR_DEFAULTSIZE)),
            static_cast<HICON>(LoadImageW(nullptr, asset("icon.ico").c_str(), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE)));
        return true;
    }();
    (void)registered;
    scale_ = wanted_scale_.value_or(system_scale());
    scene_ = std::make_unique<PanelScene>(scale_, clients_.visible(), settings::assets_dir());
    taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");

    const WindowGeometry g = fit_to_screen(kWantedWidth, kWantedHeight, scale_,
                                           GetSystemMetrics(SM_CXSCREEN),
                                           GetSystemMetrics(SM_CYSCREEN));
    const auto pixels = [&](int units) { return static_cast<int>(units * scale_ + 0.5); };
    RECT frame{0, 0, pixels(g.width), pixels(g.height)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    RECT minimum{0, 0, pixels(g.min_width), pixels(g.min_height)};
    AdjustWindowRectEx(&minimum, kStyle, FALSE, 0);
    min_width_ = minimum.right - minimum.left;
    min_height_ = minimum.bottom - minimum.top;
    const RECT at{pixels(g.x), pixels(g.y), pixels(g.x) + frame.right - frame.left,
                  pixels(g.y) + frame.bottom - frame.top};
    if (Window::create(0, kClass, winui::to_wide(kAppName).c_str(), kStyle | WS_CLIPCHILDREN, at,
                       nullptr) == nullptr) {
        throw std::runtime_error("Không tạo được cửa sổ bảng điều khiển.");
    }
    dispatcher_->window_ = handle();
    edits_ = std::make_unique<Edits>(handle(), scene_->scene());
    Widget thumb;
    thumb.kind = Widget::Kind::Button;
    thumb.name = "scroll_thumb";
    thumb.fixed = true;
    thumb.visible = false;
    thumb.radius = 5;
    thumb.look.fill = kThumb;
    thumb.look.hover = kThumbHover;
    scroll_thumb_ = &scene_->scene().add(std::move(thumb));
    if (!services_.safety.choose_folder) {
        services_.safety.choose_folder = folder_card_dialog(handle());
    }
    panel_ = std::make_unique<Panel>(*this, clients_, services_);
    panel_->start();
    tray_ = std::make_unique<TrayIcon>(handle(), asset("logo-64.png"), kAppName);
    relayout();
    ShowWindow(handle(), show_command);
    UpdateWindow(handle());
}

void PanelWindow::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void PanelWindow::pump(int ms) {
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms);
    MSG msg;
    while (GetTickCount64() < until) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

platform::BgraImage PanelWindow::render() {
    RECT client{};
    GetClientRect(handle(), &client);
    return render_scene(
        scene_->scene(), client, colour_ref(kBg), scroll_,
        [this](HDC dc) {
            edits_->print(dc);
            if (safety_ && scene_->scene().page() == PageKey::Settings) {
                safety_->print_controls(dc);
            }
        },
        focus_mark());
}

std::optional<RECT> PanelWindow::place_of(const std::string& widget) {
    Widget* w = scene_->scene().find(widget);
    if (w == nullptr || !scene_->scene().shows(*w)) {
        return std::nullopt;
    }
    RECT box = to_rect(w->box);
    if (!w->fixed) {
        OffsetRect(&box, 0, -scroll_);
    }
    return box;
}

void PanelWindow::relayout() {
    if (handle() == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(handle(), &client);
    content_height_ = scene_->layout(client.right, client.bottom);
    if (safety_) {
        const int height = safety_->layout(client.right, scroll_);
        if (scene_->scene().page() == PageKey::Settings) {
            content_height_ = height;
        }
    }
    scroll_by(0);
    place_scroll_thumb();
    edits_->sync(scroll_);
    place_controls();
    sync_focus();  // a control that went away loses the focus and its mark
    InvalidateRect(handle(), nullptr, FALSE);
    accessible_.refreshed(handle());
}

std::vector<AccessibleItem> PanelWindow::accessible_items() {
    std::vector<AccessibleItem> items;
    add_scene_items(items, scene_->scene(), scroll_);
    if (safety_ && scene_->scene().page() == PageKey::Settings) {
        for (const HWND child : safety_->child_windows()) {
            add_window_item(items, handle(), child);
        }
    }
    return items;
}

std::string PanelWindow::value_of(const Widget& box) {
    if (const auto text = edits_ ? edits_->text(box.name) : std::nullopt) {
        return *text;
    }
    return safety_ ? safety_->text_of(box.name).value_or("") : "";
}

void PanelWindow::press(const Widget& button) {
    const Command command = button.look.command;  // the command may rebuild the widget
    if (panel_) {
        panel_->run(command);
    }
}

void PanelWindow::place_controls() {
    if (safety_) {
        safety_->place_controls(scroll_, scene_->scene().page() == PageKey::Settings);
    }
}

void PanelWindow::scroll_by(int pixels) {
    RECT client{};
    GetClientRect(handle(), &client);
    const int most = std::max<int>(0, content_height_ - client.bottom);
    const int next = std::clamp(scroll_ + pixels, 0, most);
    if (next != scroll_) {
        scroll_ = next;
        place_scroll_thumb();
        edits_->sync(scroll_);
        place_controls();
        InvalidateRect(handle(), nullptr, FALSE);
    }
}

RECT PanelWindow::scroll_track() const {
    RECT client{};
    GetClientRect(handle(), &client);
    const Scene& s = scene_->scene();
    return RECT{client.right - s.px(22), s.px(24), client.right - s.px(6),
                std::max<LONG>(s.px(24), client.bottom - s.px(24))};
}

// In the page's right margin, as long as the page is taller than the window.
void PanelWindow::place_scroll_thumb() {
    RECT client{};
    GetClientRect(handle(), &client);
    const bool needed = content_height_ > client.bottom && client.bottom > 0;
    if (scroll_thumb_->visible != needed && !needed && pointer_.hovered() == scroll_thumb_) {
        pointer_.leave(handle());
    }
    scroll_thumb_->visible = needed;
    if (!needed) {
        return;
    }
    const RECT track = scroll_track();
    const int length = track.bottom - track.top;
    const int thumb =
        std::clamp(static_cast<int>(static_cast<int64_t>(length) * client.bottom / content_height_),
                   std::min(length, scene_->scene().px(24)), length);
    const int most = content_height_ - client.bottom;
    const int top =
        track.top + static_cast<int>(static_cast<int64_t>(length - thumb) * scroll_ / most);
    const int inset = scene_->scene().px(3);
    scroll_thumb_->box = platform::Rect{track.left + inset, top, track.right - inset, top + thumb};
}

// A press on the scroll bar: the thumb is gripped, the track pages.
bool PanelWindow::scroll_bar_pressed(POINT p) {
    if (!scroll_thumb_->visible) {
        return false;
    }
    const RECT track = scroll_track();
    if (!PtInRect(&track, p)) {
        return false;
    }
    const RECT thumb = to_rect(scroll_thumb_->box);
    if (p.y >= thumb.top && p.y < thumb.bottom) {
        thumb_grip_ = p.y - thumb.top;
        SetCapture(handle());
        return true;
    }
    RECT client{};
    GetClientRect(handle(), &client);
    scroll_by(p.y < thumb.top ? -client.bottom * 9 / 10 : client.bottom * 9 / 10);
    return true;
}

void PanelWindow::apply(const std::string& widget, const Look& look) {
    Widget* w = scene_->scene().find(widget);
    if (w == nullptr) {
        return;
    }
    if (w->kind == Widget::Kind::Edit) {
        edits_->set_text(widget, look.text);  // its colours stay the page's
        return;
    }
    w->look = look;
    relayout();
}

void PanelWindow::set_visible(const std::string& widget, bool shown) {
    Widget* w = scene_->scene().find(widget);
    if (w == nullptr || w->visible == shown) {
        return;
    }
    w->visible = shown;
    if (!shown && (pointer_.hovered() == w || pointer_.pressed() == w)) {
        pointer_.forget();
    }
    relayout();
}

bool PanelWindow::page_built(PageKey key) const {
    return scene_->built(key);
}

std::string PanelWindow::text_of(const std::string& widget) const {
    return edits_ ? edits_->text(widget).value_or("") : "";
}

void PanelWindow::build_page(PageKey key, const WidgetList& widgets) {
    scene_->build_page(key, widgets);
    if (key == PageKey::Settings) {
        if (!safety_) {
            safety_ = std::make_unique<SafetyScene>(
                *scene_, handle(),
                [this](std::string notes) {
                    if (SafetyPage* page = panel_->safety_page()) {
                        page->pins_key_released(std::move(notes));
                    }
                },
                [this] { relayout(); });
            if (AdminCard* admin = panel_->admin_card()) {
                safety_->show_admin_card(*admin);
            }
        }
        page_changed(key);
    }
}

void PanelWindow::page_changed(PageKey key) {
    SafetyPage* page = panel_ ? panel_->safety_page() : nullptr;
    if (key != PageKey::Settings || !safety_ || page == nullptr) {
        return;
    }
    safety_->sync(*page);
    relayout();
}

void PanelWindow::show_page(PageKey key) {
    scene_->show_page(key);
    scroll_ = 0;
    pointer_.forget();
    relayout();
    // The focus lands on the page's first control; the page opens at its top.
    for (const Widget& w : scene_->scene().all()) {
        if (w.page == key && focus_.focus_stop(w.name)) {
            break;
        }
    }
    const HWND now = GetFocus();
    if (now == handle() || IsChild(handle(), now)) {  // never taken from another window
        SetFocus(focus_window());
    }
}

void PanelWindow::sync_focus() {
    std::vector<Focusable> controls = scene_->scene().focusables();
    if (safety_ && scene_->scene().page() == PageKey::Settings) {
        safety_->add_focusables(controls);
    }
    focus_.set_controls(std::move(controls));
}

std::string PanelWindow::control_of(HWND child) const {
    if (const Widget* w = edits_ ? edits_->widget_of(child) : nullptr) {
        return w->name;
    }
    return safety_ ? safety_->control_of(child) : "";
}

HWND PanelWindow::focus_window() const {
    const HWND child = window_of(focus_.focused());
    return child != nullptr ? child : handle();
}

HWND PanelWindow::window_of(const std::string& control) const {
    if (const HWND edit = edits_ ? edits_->window_of(control) : nullptr) {
        return edit;
    }
    return safety_ ? safety_->window_of(control) : nullptr;
}

void PanelWindow::carry_out(const KeyOutcome& outcome, bool backwards) {
    switch (outcome.kind) {
        case KeyOutcome::Kind::Moved: {
            // A card with nothing to focus is passed over, once round at most.
            for (size_t tries = 0; tries <= focus_.controls().size(); ++tries) {
                CardWindow* card = safety_ ? safety_->card_of(focus_.focused()) : nullptr;
                if (card == nullptr) {
                    break;
                }
                scroll_into_view(focus_.focused());
                if (card->enter(backwards)) {
                    InvalidateRect(handle(), nullptr, FALSE);
                    return;
                }
                if (focus_.press({Key::Tab, backwards}).kind != KeyOutcome::Kind::Moved) {
                    return;
                }
            }
            scroll_into_view(focus_.focused());
            if (GetFocus() != focus_window()) {
                SetFocus(focus_window());
            }
            InvalidateRect(handle(), nullptr, FALSE);
            return;
        }
        case KeyOutcome::Kind::Run:
            scroll_into_view(outcome.focused);  // an arrow may have moved it
            InvalidateRect(handle(), nullptr, FALSE);
            panel_->run(outcome.command);  // the click's own path
            return;
        case KeyOutcome::Kind::Left:
        case KeyOutcome::Kind::Nothing:
        default:
            return;
    }
}

void PanelWindow::scroll_into_view(const std::string& control) {
    RECT at{};
    if (const HWND child = safety_ ? safety_->window_of(control) : nullptr) {
        GetWindowRect(child, &at);
        MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&at), 2);
    } else if (const auto place = place_of(control)) {
        at = *place;
    } else {
        return;
    }
    Widget* w = scene_->scene().find(control);
    if (w == nullptr || !w->fixed) {
        scroll_to_show(at);
    }
}

void PanelWindow::scroll_to_show(RECT at) {
    RECT client{};
    GetClientRect(handle(), &client);
    const int margin = scene_->scene().px(24);
    if (at.top < margin) {
        scroll_by(at.top - margin);
    } else if (at.bottom > client.bottom - margin) {
        // As much of it as fits, from its top.
        scroll_by(std::min(at.bottom - (client.bottom - margin), at.top - margin));
    }
}

int PanelWindow::message_box(const std::string& text, UINT kind) {
    front();
    return MessageBoxW(handle(), winui::to_wide(text).c_str(), winui::to_wide(kAppName).c_str(),
                       kind);
}

bool PanelWindow::ask(const std::string& message) {
    return message_box(message, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void PanelWindow::info(const std::string& message) {
    message_box(message, MB_OK | MB_ICONINFORMATION);
}

void PanelWindow::warn(const std::string& message) {
    message_box(message, MB_OK | MB_ICONWARNING);
}

void PanelWindow::error(const std::string& message) {
    message_box(message, MB_OK | MB_ICONERROR);
}

bool PanelWindow::choice(const std::string& text, const std::string& ok, const std::string& cancel) {
    front();
    bool chosen = false;
    Dialog dialog(handle(), scale_, 420, 200,
                  [&](const std::string& key) { chosen = key == "ok"; });
    Scene& s = dialog.scene();
    const auto px = [&](int units) { return s.px(units); };
    WidgetList widgets = choice_widgets(text, ok, cancel);
    Widget& message = *widgets.find("text");
    const SIZE size = s.measure(message);
    message.box = platform::Rect{px(24), px(24), px(24) + size.cx, px(24) + size.cy};
    Widget& yes = *widgets.find("ok");
    const int yes_w = std::max<int>(px(140), s.measure(yes).cx + px(28));
    yes.box = platform::Rect{px(24), px(200 - 20 - 38), px(24) + yes_w, px(200 - 20)};
    widgets.find("cancel")->box =
        platform::Rect{px(420 - 24 - 90), px(200 - 20 - 38), px(420 - 24), px(200 - 20)};
    s.add(widgets);
    dialog.show(kChoiceButtons);
    wait_until_closed(dialog);
    return chosen;
}

void PanelWindow::open_chat_dialog(const std::string& question,
                                   std::function<void(bool new_chat)> go) {
    chat_dialog_ = std::make_unique<Dialog>(
        handle(), scale_, 440, 210, [this, go = std::move(go)](const std::string& key) {
            if (key == "new" || key == "old") {
                const bool new_chat = key == "new";
                dispatcher_->post([go, new_chat] { go(new_chat); }, 0);
            }
        });
    Scene& s = chat_dialog_->scene();
    const auto px = [&](int units) { return s.px(units); };
    WidgetList widgets = chat_widgets(question);
    Widget& q = *widgets.find("question");
    const SIZE qs = s.measure(q);
    q.box = platform::Rect{px(24), px(22), px(24) + qs.cx, px(22) + qs.cy};
    Widget& hint = *widgets.find("hint");
    const SIZE hs = s.measure(hint);
    hint.box =
        platform::Rect{px(24), q.box.bottom + px(4), px(24) + hs.cx, q.box.bottom + px(4) + hs.cy};
    const int top = px(210 - 20 - 38);
    Widget& fresh = *widgets.find("new");
    const int fresh_w = std::max<int>(px(140), s.measure(fresh).cx + px(28));
    fresh.box = platform::Rect{px(24), top, px(24) + fresh_w, top + px(38)};
    Widget& old = *widgets.find("old");
    const int old_w = std::max<int>(px(140), s.measure(old).cx + px(28));
    old.box = platform::Rect{fresh.box.right + px(10), top, fresh.box.right + px(10) + old_w,
                             top + px(38)};
    widgets.find("later")->box = platform::Rect{px(440 - 24 - 80), top, px(440 - 24), top + px(38)};
    s.add(widgets);
    chat_dialog_->show(kChatButtons);
}

void PanelWindow::open_url(const std::string& url) {
    // Only web pages: the addresses are the vendors' download pages.
    if (url.rfind("https://", 0) != 0) {
        return;
    }
    ShellExecuteW(nullptr, L"open", winui::to_wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

UpdateWindows& PanelWindow::update_windows() {
    return update_dialogs_;
}

void PanelWindow::hide() {
    ShowWindow(handle(), SW_HIDE);
}

void PanelWindow::minimise() {
    ShowWindow(handle(), SW_MINIMIZE);
}

void PanelWindow::front() {
    if (handle() == nullptr) {
        return;
    }
    if (!IsWindowVisible(handle()) || IsIconic(handle())) {
        ShowWindow(handle(), IsIconic(handle()) ? SW_RESTORE : SW_SHOW);
    }
    SetWindowPos(handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    platform::bring_to_front(reinterpret_cast<platform::WindowHandle>(handle()));
    SetFocus(handle());
    SetTimer(handle(), kUntopmostTimer, kTopmostHoldMs, nullptr);
}

void PanelWindow::destroy() {
    if (handle() != nullptr) {
        stop_tray();
        accessible_.disconnect();
        dispatcher_->window_ = nullptr;
        chat_dialog_.reset();
        safety_.reset();
        edits_.reset();  // the controls go before their window
        DestroyWindow(handle());
    }
}

bool PanelWindow::tray_ok() const {
    return tray_ && tray_->ok();
}

void PanelWindow::notify(const std::string& text, const std::string& title) {
    if (tray_) {
        tray_->notify(text, title);
    }
}

void PanelWindow::stop_tray() {
    if (tray_) {
        tray_->stop();
    }
}

void PanelWindow::run_call(std::function<void()>* call) {
    const std::unique_ptr<std::function<void()>> owned(call);
    winui::guarded("scheduled call", [&]() -> LRESULT {
        (*owned)();
        return 0;
    });
}

const Widget* PanelWindow::focus_mark() const {
    return focus_cues_ && !focus_.focused().empty() ? scene_->scene().find(focus_.focused())
                                                    : nullptr;
}

void PanelWindow::paint(HDC dc, const RECT& client) {
    scene_->scene().paint(dc, client, colour_ref(kBg), scroll_, pointer_.hovered(), focus_mark());
}

// Whatever the message did to the focus, assistive tools hear of it.
LRESULT PanelWindow::handle_message(UINT message, WPARAM w, LPARAM l) {
    const LRESULT result = answer(message, w, l);
    accessible_.focus_is(handle(), focus_.focused());
    return result;
}

LRESULT PanelWindow::answer(UINT message, WPARAM w, LPARAM l) {
    if (const auto answer = accessible_.handle(handle(), message, w, l)) {
        return *answer;
    }
    if (message == taskbar_created_ && taskbar_created_ != 0) {
        if (tray_) {
            tray_->restore();
        }
        return 0;
    }
    switch (message) {
        case kPostedMessage: {
            auto* call = reinterpret_cast<std::function<void()>*>(l);
            if (w == 0) {
                run_call(call);
            } else {
                const UINT_PTR id = next_timer_++;
                timers_[id].reset(call);
                SetTimer(handle(), id, static_cast<UINT>(w), nullptr);
            }
            return 0;
        }
        case WM_TIMER: {
            KillTimer(handle(), w);
            if (w == kUntopmostTimer) {
                SetWindowPos(handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                return 0;
            }
            const auto found = timers_.find(w);
            if (found != timers_.end()) {
                std::function<void()>* call = found->second.release();
                timers_.erase(found);
                run_call(call);
            }
            return 0;
        }
        case WM_SIZE:
            relayout();
            return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(l);
            info->ptMinTrackSize = POINT{min_width_, min_height_};
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // Over a text box, the box scrolls; elsewhere the page. (Only our
            // text boxes: other children hand the wheel back to the page.)
            POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            ScreenToClient(handle(), &p);
            const HWND under = ChildWindowFromPointEx(handle(), p, CWP_SKIPINVISIBLE);
            const Widget* box =
                under != nullptr && under != handle() ? edits_->widget_of(under) : nullptr;
            // A box that hands the wheel back (with Ctrl or Shift held) gets
            // the page scrolled instead of the wheel again.
            if (box != nullptr && box->multiline && !wheel_to_box_) {
                wheel_to_box_ = true;
                const LRESULT result = SendMessageW(under, WM_MOUSEWHEEL, w, l);
                wheel_to_box_ = false;
                return result;
            }
            scroll_by(-GET_WHEEL_DELTA_WPARAM(w) * scene_->scene().px(40) / WHEEL_DELTA);
            return 0;
        }
        case WM_COMMAND: {
            Widget* edited = HIWORD(w) == EN_CHANGE && edits_
                                 ? edits_->widget_of(reinterpret_cast<HWND>(l))
                                 : nullptr;
            if (edited != nullptr && edited->look.command.kind != Command::Kind::None) {
                panel_->run(edited->look.command);
            }
            return 0;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: {
            const HBRUSH brush =
                edits_ ? edits_->colours(reinterpret_cast<HWND>(l), reinterpret_cast<HDC>(w))
                       : nullptr;
            if (brush != nullptr) {
                return reinterpret_cast<LRESULT>(brush);
            }
            break;
        }
        case WM_CAPTURECHANGED:
            thumb_grip_.reset();
            return 0;
        case WM_MOUSEMOVE: {
            if (thumb_grip_) {
                const RECT track = scroll_track();
                const RECT thumb = to_rect(scroll_thumb_->box);
                const int room = (track.bottom - track.top) - (thumb.bottom - thumb.top);
                RECT client{};
                GetClientRect(handle(), &client);
                const int most = content_height_ - client.bottom;
                const int top =
                    std::clamp<int>(GET_Y_LPARAM(l) - *thumb_grip_ - track.top, 0, room);
                const int wanted =
                    room > 0 ? static_cast<int>(static_cast<int64_t>(top) * most / room) : 0;
                scroll_by(wanted - scroll_);
                return 0;
            }
            // Dragging the width-share slider's knob.
            if ((w & MK_LBUTTON) != 0 && pointer_.pressed() != nullptr && safety_ &&
                pointer_.pressed()->look.command.kind == Command::Kind::PickWidthShare) {
                const auto share =
                    safety_->width_share_at({GET_X_LPARAM(l), GET_Y_LPARAM(l) + scroll_});
                if (share) {
                    panel_->run({Command::Kind::PickWidthShare, std::to_string(*share)});
                }
            }
            pointer_.move(handle(),
                          scene_->scene().button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)}, scroll_));
            return 0;
        }
        case WM_MOUSELEAVE:
            pointer_.leave(handle());
            return 0;
        case WM_SETCURSOR:
            if (winui::set_hand_cursor(handle(), l, [this](POINT p) {
                    const Widget* over = scene_->scene().button_at(p, scroll_);
                    return over != nullptr && over->look.command.kind != Command::Kind::None;
                })) {
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN: {
            // A pressed control takes the focus (a dialog it opens gives it
            // back); a click elsewhere takes it out of an entry.
            Widget* at = scene_->scene().button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)}, scroll_);
            const Focusable* had = focus_.focused_control();
            if ((at == nullptr || !focus_.focus(at->name)) && had != nullptr && had->child_window) {
                focus_.clear();
            }
            SetFocus(handle());
            if (scroll_bar_pressed({GET_X_LPARAM(l), GET_Y_LPARAM(l)})) {
                return 0;
            }
            pointer_.press(at);
            return 0;
        }
        case WM_KEYDOWN: {
            const auto key = key_press(w, l);
            if (!key) {
                break;
            }
            const KeyOutcome outcome = focus_.press(*key);
            if (outcome.kind == KeyOutcome::Kind::Nothing) {
                break;
            }
            focus_cues_ = true;
            carry_out(outcome, key->shift);
            return 0;
        }
        case kTabOut: {
            focus_.focus(control_of(reinterpret_cast<HWND>(l)));
            focus_cues_ = true;
            carry_out(focus_.press({Key::Tab, w == 1}), w == 1);
            return 0;
        }
        case kShowFocus: {
            // Only one of our cards, which is asked where: l may come from
            // any program.
            const HWND from = reinterpret_cast<HWND>(l);
            CardWindow* card = safety_ ? safety_->card_of(control_of(from)) : nullptr;
            if (auto at = card != nullptr ? card->focus_box() : std::nullopt) {
                MapWindowPoints(from, handle(), reinterpret_cast<POINT*>(&*at), 2);
                scroll_to_show(*at);
            }
            return 0;
        }
        case kChildFocused:
            if (focus_.focus(control_of(reinterpret_cast<HWND>(l)))) {
                InvalidateRect(handle(), nullptr, FALSE);
            }
            return 0;
        case WM_SETFOCUS: {
            // Back from a dialog or another window: to the control that had it.
            const HWND to = focus_window();
            if (to != handle() && IsWindowVisible(to)) {
                SetFocus(to);
            }
            InvalidateRect(handle(), nullptr, FALSE);
            return 0;
        }
        case WM_QUERYUISTATE:
            return focus_cues_ ? 0 : UISF_HIDEFOCUS;
        case WM_CHANGEUISTATE:
            if (LOWORD(w) == UIS_CLEAR && (HIWORD(w) & UISF_HIDEFOCUS) != 0) {
                focus_cues_ = true;
                InvalidateRect(handle(), nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (thumb_grip_) {
                ReleaseCapture();
                return 0;
            }
            const Widget* released = pointer_.release(
                scene_->scene().button_at({GET_X_LPARAM(l), GET_Y_LPARAM(l)}, scroll_));
            if (released != nullptr) {
                press(*released);
            }
            return 0;
        }
        case kTrayMessage:
            switch (LOWORD(l)) {
                case WM_LBUTTONUP:
                    panel_->run({Command::Kind::ShowWindow});
                    break;
                case WM_RBUTTONUP:
                case WM_CONTEXTMENU: {
                    const auto action = tray_ ? tray_->choose(settings::is_stopped()) : std::nullopt;
                    if (action == tray::TrayAction::Open) {
                        panel_->run({Command::Kind::ShowWindow});
                    } else if (action == tray::TrayAction::Stop) {
                        panel_->run({Command::Kind::Stop});
                    } else if (action == tray::TrayAction::AllowAgain) {
                        panel_->run({Command::Kind::AllowAgain});
                    } else if (action == tray::TrayAction::Quit) {
                        panel_->run({Command::Kind::Quit});
                    }
                    break;
                }
                default:
                    break;
            }
            return 0;
        case WM_CLOSE:
            panel_->hide_to_tray();
            return 0;
        case WM_DESTROY:
            accessible_.disconnect();
            dispatcher_->window_ = nullptr;
            for (auto& [id, call] : timers_) {
                KillTimer(handle(), id);
            }
            timers_.clear();
            forget_window();
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle(), message, w, l);
}

}  // namespace hdb::gui::win32

namespace hdb::gui {

void make_panel_dpi_aware() {
    // System-aware: the panel draws at the system DPI on every monitor.
    SetProcessDpiAwareness(PROCESS_SYSTEM_DPI_AWARE);
}

int run_panel_window() {
    // The accessible objects are handed to assistive tools through COM.
    const winui::ComApartment apartment(COINIT_APARTMENTTHREADED);
    const win32::GdiPlus gdiplus;
    win32::PanelWindow window(installed_clients(), PanelServices::installed());
    window.create();
    window.run();
    return 0;
}

}  // namespace hdb::gui
