#pragma once
// The control panel's behaviour: the heartbeat and the status refresh, the
// client-state poll, the emergency stop, connecting and opening clients,
// split screen, the readiness check, and hiding, showing and quitting. All
// of it runs on the window thread except the workers it starts, which hand
// their results back through the view's dispatcher.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gui/admin_card.h"
#include "gui/clients.h"
#include "gui/command.h"
#include "gui/connection.h"
#include "gui/pages.h"
#include "gui/panel_view.h"
#include "gui/readiness.h"
#include "gui/safety_page.h"
#include "gui/update_flow.h"
#include "tray/hand_over.h"

namespace hdb::gui {

// Widgets the refresh writes into. Client rows are named by prefix + key.
namespace widget {
inline constexpr const char* kStatusCard = "status_card";
inline constexpr const char* kStatusTitle = "status_title";
inline constexpr const char* kStatusDesc = "status_desc";
inline constexpr const char* kStopButton = "stop_btn";
inline constexpr const char* kSideStatus = "side_status";
inline constexpr const char* kModeLabel = "mode_lbl";
inline constexpr const char* kCountLabel = "count_lbl";
inline constexpr const char* kLastLabel = "last_lbl";
inline constexpr const char* kRecentBox = "recent_box";
inline constexpr const char* kCheckLabel = "check_lbl";
inline constexpr const char* kSplitLabel = "split_lbl";
inline constexpr const char* kSettingsNotice = "settings_notice";
inline constexpr const char* kRowLabel = "row_label:";
inline constexpr const char* kRowButton = "row_button:";
inline constexpr const char* kRowUse = "row_use:";
inline constexpr const char* kFilterEntry = "filter_entry";  // the log page's search box
inline constexpr const char* kLogBox = "log_box";            // the log page's read-only list
}  // namespace widget

// The services the panel calls beyond the clients and the data folder.
struct PanelServices {
    std::function<std::string()> arrange;  // split screen; a Vietnamese result
    std::function<std::optional<platform::BgraImage>()> capture_first_monitor;
    std::function<void(const platform::BgraImage&)> recognize;
    std::function<std::optional<bool>()> has_vietnamese;
    std::function<void()> install_vietnamese;
    std::function<std::string()> today;  // local date, "YYYY-MM-DD"
    UpdateServices update;               // the self-update; its steps run when `check` is set
    SafetyServices safety;               // the safety page's save
    // The administrator bridge of the administrator-mode card; without one
    // (tests) the card is left off the safety page.
    std::shared_ptr<AdminBridge> admin_bridge;

    static PanelServices installed();
};

class Panel {
  public:
    Panel(PanelView& view, const ClientTable& clients, PanelServices services);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // The client rows of the overview: "claude" and every other offered
    // client, fixed when the window is built.
    const std::vector<std::string>& row_keys() const { return row_keys_; }

    // The last steps of building the window: the overview on screen, the
    // first poll, the timers, the show listener.
    void start();

    // A button, a menu item or a dialog of the view.
    void run(const Command& command);

    void tick();
    void refresh_status();
    void poll_ai_states();
    bool alive_changed();
    std::string ai_state(const std::string& key) const;

    void set_stop(bool stopped);
    void toggle_ai(const std::string& key);
    void after_connect(const std::string& key);
    void open_ai(const std::string& key, bool restart, bool new_chat = false);
    void ask_open_ai(const std::string& key, bool restart, const std::string& intro = "");
    void use_client(const std::string& key);
    void split_now();
    void test_capture();
    void offer_vietnamese();
    void prebuild_pages();

    // The log page: refills its box from the action log when the log's
    // size changed since the last fill (always with `force`), filtered by
    // the search box; empties the history after asking.
    void refresh_log(bool force = false);
    void clear_log();
    // Empties the clipboard and puts `text` on it.
    void copy(const std::string& text);

    void hide_to_tray();
    void show_from_tray();
    void quit_app();

    // The safety page once it is built (the view draws it), else null.
    SafetyPage* safety_page() { return safety_.get(); }
    // The administrator-mode card, when there is a bridge for it.
    AdminCard* admin_card() { return admin_card_.get(); }
    // Undo: the safety page built anew from the stored settings and shown.
    void revert_settings();
    // The safety page made anew from the stored settings, and the
    // administrator-mode card built again; gives the page it replaces,
    // which the view may still show until it is told the page changed.
    std::unique_ptr<SafetyPage> renew_safety_page();

    // The latest states of the poll (tests).
    const StateMap& states() const { return states_; }
    UpdateFlow& update_flow() { return *update_; }

  private:
    void cfg(const std::string& widget, const Look& look);
    void set_visible(const std::string& widget, bool shown);
    void show_page(PageKey key);
    void build_page(PageKey key);
    // The page's widgets from its builder.
    WidgetList widgets_of(PageKey key) const;
    void post(std::function<void()> call, int delay_ms = 0);

    PanelView& view_;
    const ClientTable& clients_;
    PanelServices services_;
    std::shared_ptr<Dispatcher> dispatcher_;
    std::vector<std::string> row_keys_;
    StateMap states_;
    std::shared_ptr<std::atomic<bool>> poll_busy_;
    std::shared_ptr<StatePoller> poller_;
    int64_t beats_ = 0;
    std::optional<std::vector<int64_t>> alive_signature_;
    std::optional<std::tuple<uint64_t, int64_t, std::string>> status_log_key_;
    std::map<std::string, Look> looks_;
    std::map<std::string, bool> shown_;
    std::unique_ptr<tray::ShowListener> show_listener_;
    std::unique_ptr<UpdateFlow> update_;
    std::optional<PageKey> shown_page_;
    int64_t last_log_size_ = -1;  // -1: matches no size, so the first fill reads the log
    std::unique_ptr<SafetyHost> safety_host_;
    std::unique_ptr<SafetyPage> safety_;
    std::unique_ptr<AdminCard> admin_card_;
};

}  // namespace hdb::gui
