#pragma once
// The allowed-applications card of the safety page: which installed
// applications the AI may open and operate, or every application. The
// installed applications are listed on a worker while the card already
// shows; the card only edits, the page's save reads `value`. Everything
// but the listing runs on the window thread.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "apps/entry.h"
#include "gui/panel_view.h"
#include "gui/theme.h"
#include "gui/worker.h"
#include "settings/settings.h"

namespace hdb::gui {

inline constexpr std::array<Colour, 8> kAvatarColours = {
    0x5B8DEF, 0x36B37E, 0xF5A623, 0xE0567B, 0x7B61FF, 0x00A3BF, 0xFF7452, 0x4C9AFF,
};

// The avatar of a display name: its colour from the sum of its code points,
// and its first letter or number in upper case ("•" when it has none).
Colour avatar_colour(std::string_view name);
std::string avatar_initial(std::string_view name);

// What the save stores: the limit, the ticked names, and the entries behind
// them that name a program (the ones whose program names are resolved).
struct AppChoice {
    bool limit_apps = false;
    std::vector<std::string> names;
    std::vector<apps::AppEntry> entries;
    bool operator==(const AppChoice&) const = default;
};

struct AppRow {
    apps::AppEntry entry;  // entry.name is the row's label
    std::string key;       // the matching key of the name
    bool primary = true;   // shown without "show all"
    bool ticked = false;
};

class AppPicker {
  public:
    // The card's heading.
    static constexpr const char* kTitle = "Phần mềm Claude được dùng";
    static constexpr const char* kDescription =
        "Tích những phần mềm Claude được mở và thao tác. Phần mềm không được tích thì Claude "
        "không mở được và không click / gõ vào được. \"Chọn tất cả\" = mọi phần mềm, kể cả "
        "phần mềm cài sau này.";
    // The search box's greyed text.
    static constexpr const char* kSearchPlaceholder = "Tìm phần mềm...";

    using Listing = std::function<std::vector<apps::AppEntry>()>;

    // Reads `limit_apps` and `allowed_apps` of `s` once and starts the
    // listing; its result comes back through `dispatcher`. `on_change` runs
    // after each change the user makes, never while the card is built.
    AppPicker(const settings::Settings& s, std::shared_ptr<Dispatcher> dispatcher, Listing listing,
              std::function<void()> on_change = {}, StartWorker start = start_worker);
    ~AppPicker();
    AppPicker(const AppPicker&) = delete;
    AppPicker& operator=(const AppPicker&) = delete;

    // The view's redraw after every change of what the card shows.
    void set_redraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

    void select_all();
    void select_none();
    // A click on the check box of the row `name`.
    void toggle(const std::string& name);
    void toggle_show_all();
    void set_search(const std::string& text);

    AppChoice value() const;

    bool loading() const { return !filled_; }
    // Every row, in order of creation (ascending matching key).
    const std::vector<AppRow>& rows() const { return rows_; }
    // The rows on screen, in order of display name.
    std::vector<const AppRow*> visible_rows() const;
    const std::string& info() const { return info_; }
    // The show-all toggle's text, or nothing when it is out of the layout.
    std::optional<std::string> toggle_text() const;
    const std::string& search() const { return search_; }

  private:
    void fill(const std::vector<apps::AppEntry>& listed);
    void changed();
    void select_every(bool ticked);
    void update_info();
    void redraw() const;

    std::function<void()> on_change_;
    std::function<void()> redraw_;
    std::set<std::string> saved_;
    bool all_mode_ = false;
    bool show_all_ = false;
    // "Bỏ chọn tất cả" pressed while the list was still loading: the saved
    // names arrive unticked.
    bool cleared_while_loading_ = false;
    bool filled_ = false;
    std::vector<AppRow> rows_;
    std::string search_;
    std::string info_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace hdb::gui
