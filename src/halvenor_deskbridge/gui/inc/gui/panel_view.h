#pragma once
// What the panel's logic needs of its window: widgets to set, pages to
// show, dialogs, the tray icon, and calls scheduled on the window thread.
// The Win32 window implements it; the tests use a recording stand-in.
#include <functional>
#include <memory>
#include <string>

#include "gui/status_view.h"
#include "gui/update_windows.h"
#include "gui/widget.h"

namespace hdb::gui {

// Schedules calls on the window thread. Safe from any thread and for as
// long as anyone holds it; once the window is gone `post` gives false and
// the call is dropped.
class Dispatcher {
  public:
    virtual ~Dispatcher() = default;
    virtual bool post(std::function<void()> call, int delay_ms = 0) = 0;
};

class PanelView {
  public:
    virtual ~PanelView() = default;

    virtual std::shared_ptr<Dispatcher> dispatcher() = 0;

    // The widgets the refresh writes into, by name (see panel.h).
    virtual void apply(const std::string& widget, const Look& look) = 0;
    virtual void set_visible(const std::string& widget, bool shown) = 0;
    // The text typed into an entry or text box of the pages ("" when the
    // widget does not exist yet).
    virtual std::string text_of(const std::string& widget) const = 0;

    // Pages (`gui/pages.h`), shown one at a time. A page is built once, with
    // the widgets its builder made.
    virtual bool page_built(PageKey key) const = 0;
    virtual void build_page(PageKey key, const WidgetList& widgets) = 0;
    virtual void show_page(PageKey key) = 0;
    // What a built page shows has changed: draw it again.
    virtual void page_changed(PageKey key) = 0;

    // Each brings the panel forward first and blocks until answered.
    virtual bool ask(const std::string& message) = 0;
    virtual void info(const std::string& message) = 0;
    virtual void warn(const std::string& message) = 0;
    virtual void error(const std::string& message) = 0;
    virtual bool choice(const std::string& text, const std::string& ok,
                        const std::string& cancel) = 0;
    // The open-chat dialog with its question; returns at once. `go` runs
    // with true for a new chat and false for the previous one; "Để sau" and
    // the close box run nothing.
    virtual void open_chat_dialog(const std::string& question,
                                  std::function<void(bool new_chat)> go) = 0;

    virtual void open_url(const std::string& url) = 0;

    virtual void hide() = 0;      // off the screen and the taskbar
    virtual void minimise() = 0;  // to the taskbar
    virtual void front() = 0;     // restored, raised, focused
    virtual void destroy() = 0;   // the event loop ends

    // The download and updating windows of the self-update.
    virtual UpdateWindows& update_windows() = 0;

    virtual bool tray_ok() const = 0;
    virtual void notify(const std::string& text, const std::string& title) = 0;
    virtual void stop_tray() = 0;
};

}  // namespace hdb::gui
