#pragma once
// The panel's main window: it draws the panel scene, hands clicks to the
// panel's behaviour, runs the calls scheduled on the window thread, and
// owns the tray icon.
#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "accessible_win32.h"
#include "edit_win32.h"
#include "gui/focus.h"
#include "gui/panel.h"
#include "panel_scene_win32.h"
#include "safety_scene_win32.h"
#include "tray_icon_win32.h"
#include "update_windows_win32.h"
#include "winui/window.h"

namespace hdb::gui::win32 {

class PanelWindow : public PanelView, public winui::Window, public AccessibleHost {
  public:
    // `scale` replaces the system's DPI scale when given (screenshots of
    // other DPIs in tests).
    PanelWindow(const ClientTable& clients, PanelServices services,
                std::optional<double> scale = std::nullopt);
    ~PanelWindow() override;

    // Builds the window and the panel and shows it. Throws with the
    // system's text when the window cannot be made.
    void create(int show_command = SW_SHOWNORMAL);
    // The event loop, until the window is destroyed.
    void run();
    // Handles the window's messages for about `ms` milliseconds (tests).
    void pump(int ms);

    // The client area as the window paints it now with nothing under the
    // pointer, wherever the pointer is (tests compare it with pictures).
    platform::BgraImage render();
    Panel& panel() { return *panel_; }
    // Where a widget of the page shown lies in the client area now (tests
    // press buttons and type into entries there).
    std::optional<RECT> place_of(const std::string& widget);
    double scale() const { return scale_; }
    // Scrolls the page (the mouse wheel; tests).
    void scroll_by(int pixels);
    // The window's accessible object (the keyboard tells it where the
    // focus goes).
    AccessibleRoot& accessible() { return accessible_; }

    std::vector<AccessibleItem> accessible_items() override;
    // What a click on a button does: its command.
    void press(const Widget& button) override;
    std::string value_of(const Widget& box) override;
    // The control that has the keyboard focus, "" for none (tests).
    const std::string& focused() const { return focus_.focused(); }

    std::shared_ptr<Dispatcher> dispatcher() override;
    void apply(const std::string& widget, const Look& look) override;
    void set_visible(const std::string& widget, bool shown) override;
    std::string text_of(const std::string& widget) const override;
    bool page_built(PageKey key) const override;
    void build_page(PageKey key, const WidgetList& widgets) override;
    void show_page(PageKey key) override;
    void page_changed(PageKey key) override;
    bool ask(const std::string& message) override;
    void info(const std::string& message) override;
    void warn(const std::string& message) override;
    void error(const std::string& message) override;
    bool choice(const std::string& text, const std::string& ok, const std::string& cancel) override;
    void open_chat_dialog(const std::string& question,
                          std::function<void(bool new_chat)> go) override;
    void open_url(const std::string& url) override;
    void hide() override;
    void minimise() override;
    void front() override;
    void destroy() override;
    UpdateWindows& update_windows() override;
    bool tray_ok() const override;
    void notify(const std::string& text, const std::string& title) override;
    void stop_tray() override;

  private:
    class WindowDispatcher;
    void paint(HDC dc, const RECT& client) override;
    LRESULT handle_message(UINT message, WPARAM w, LPARAM l) override;
    LRESULT answer(UINT message, WPARAM w, LPARAM l);
    void relayout();
    // The scroll bar of a page taller than the window: its track and thumb.
    RECT scroll_track() const;
    void place_scroll_thumb();
    bool scroll_bar_pressed(POINT p);
    void place_controls();
    int message_box(const std::string& text, UINT kind);
    // The sidebar's and the shown page's controls for the focus model,
    // after every change of the widgets (relayout).
    void sync_focus();
    // A key's outcome: the focus put where the model says (into a text box
    // or card that holds it in a window of its own), or the control's
    // command run, as its click runs it.
    void carry_out(const KeyOutcome& outcome, bool backwards);
    void scroll_into_view(const std::string& control);
    // Scrolls the page so that `at` (client pixels) shows, from its top.
    void scroll_to_show(RECT at);
    // The control of a child window that holds the focus, "" for others.
    std::string control_of(HWND child) const;
    HWND window_of(const std::string& control) const;
    // The window that holds the keyboard for the focused control: its own
    // (a text box, a card) or the panel.
    HWND focus_window() const;
    // The widget drawn with the focus mark, nullptr for none.
    const Widget* focus_mark() const;
    void run_call(std::function<void()>* call);

    const ClientTable& clients_;
    PanelServices services_;
    std::optional<double> wanted_scale_;
    double scale_ = 1.0;
    std::unique_ptr<PanelScene> scene_;
    UpdateDialogs update_dialogs_{[this] { return handle(); }, [this] { return scale_; }};
    std::unique_ptr<Edits> edits_;
    std::unique_ptr<SafetyScene> safety_;
    std::unique_ptr<Panel> panel_;
    std::unique_ptr<TrayIcon> tray_;
    std::shared_ptr<WindowDispatcher> dispatcher_;
    int min_width_ = 0;
    int min_height_ = 0;
    int scroll_ = 0;
    int content_height_ = 0;
    winui::Pointer<Widget> pointer_;
    Widget* scroll_thumb_ = nullptr;
    std::optional<int> thumb_grip_;  // while the thumb is dragged: the pointer's offset in it
    bool wheel_to_box_ = false;      // while a text box is handed the wheel
    std::map<UINT_PTR, std::unique_ptr<std::function<void()>>> timers_;
    UINT_PTR next_timer_ = 100;
    UINT taskbar_created_ = 0;
    std::unique_ptr<class Dialog> chat_dialog_;
    AccessibleRoot accessible_{*this};
    FocusRing focus_;
    bool focus_cues_ = false;  // the focus mark shows once the keyboard moved the focus
};

}  // namespace hdb::gui::win32
