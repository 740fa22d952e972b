// The allowed-applications card: rows matched with the saved names by
// matching key, the search and show-all filters, and the listing worker.
#include "gui/app_picker.h"

#include <algorithm>
#include <exception>
#include <map>
#include <unordered_map>

#include "apps/match_key.h"
#include "gui/worker.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::gui {

namespace {

constexpr std::string_view kSavedSource = "saved";
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool is_upper_or_title(char32_t c) {
    const auto cat = text::category(c);
    return cat == text::Category::Lu || cat == text::Category::Lt;
}

// Upper case of one character: the capital whose lower case it is. The
// few characters whose capital is two letters are written out.
std::u32string upper(char32_t c) {
    static const std::unordered_map<char32_t, char32_t> capitals = [] {
        std::unordered_map<char32_t, char32_t> map;
        for (char32_t u = 0; u <= kLastCodePoint; ++u) {
            if (!is_upper_or_title(u)) {
                continue;
            }
            const std::u32string lower = text::to_lower(std::u32string_view(&u, 1));
            // A capital (Lu) wins over a title-case letter of the same lower case.
            if (lower.size() == 1 && lower[0] != u &&
                (map.count(lower[0]) == 0 || text::category(u) == text::Category::Lu)) {
                map[lower[0]] = u;
            }
        }
        return map;
    }();
    static const std::unordered_map<char32_t, std::u32string> doubled = {
        {U'\u00DF', U"SS"}, {U'\uFB00', U"FF"},  {U'\uFB01', U"FI"},
        {U'\uFB02', U"FL"}, {U'\uFB03', U"FFI"}, {U'\uFB04', U"FFL"},
        {U'\uFB05', U"ST"}, {U'\uFB06', U"ST"},  {U'\u0149', U"\u02BCN"},
    };
    if (const auto found = doubled.find(c); found != doubled.end()) {
        return found->second;
    }
    if (text::category(c) == text::Category::Lu) {
        return std::u32string(1, c);
    }
    const std::u32string lower = text::to_lower(std::u32string_view(&c, 1));
    if (lower.size() == 1) {
        if (const auto found = capitals.find(lower[0]); found != capitals.end()) {
            return std::u32string(1, found->second);
        }
    }
    return std::u32string(1, c);
}

void start_listing(const StartWorker& start, std::weak_ptr<int> alive,
                   std::shared_ptr<Dispatcher> dispatcher, AppPicker::Listing listing,
                   std::function<void(std::vector<apps::AppEntry>)> fill) {
    start("application listing", [alive = std::move(alive), dispatcher = std::move(dispatcher),
                                  listing = std::move(listing), fill = std::move(fill)] {
        std::vector<apps::AppEntry> listed;
        try {
            listed = listing();
        } catch (...) {
            listed.clear();  // a failed listing is an empty one
        }
        if (alive.expired()) {
            return;
        }
        // The card may go before the call runs: it checks again there. When
        // the window is gone the list is dropped.
        dispatcher->post([alive, fill, listed = std::move(listed)] {
            if (!alive.expired()) {
                fill(listed);
            }
        });
    });
}

}  // namespace

Colour avatar_colour(std::string_view name) {
    uint64_t sum = 0;
    for (const char32_t c : text::to_u32(name)) {
        sum += c;
    }
    return kAvatarColours[sum % kAvatarColours.size()];
}

std::string avatar_initial(std::string_view name) {
    for (const char32_t c : text::to_u32(name)) {
        if (text::is_alnum(c)) {
            return text::to_utf8(upper(c));
        }
    }
    return "•";
}

AppPicker::AppPicker(const settings::Settings& s, std::shared_ptr<Dispatcher> dispatcher,
                     Listing listing, std::function<void()> on_change, StartWorker start)
    : on_change_(std::move(on_change)),
      saved_(s.allowed_apps.begin(), s.allowed_apps.end()),
      all_mode_(!s.limit_apps),
      info_("Đang tìm các phần mềm trên máy...") {
    start_listing(start, alive_, std::move(dispatcher), std::move(listing),
                  [this](std::vector<apps::AppEntry> listed) { fill(listed); });
}

AppPicker::~AppPicker() = default;

void AppPicker::fill(const std::vector<apps::AppEntry>& listed) {
    if (filled_) {
        return;
    }
    filled_ = true;
    std::map<std::string, apps::AppEntry> by_key;  // ascending code point order of key
    for (const auto& entry : listed) {
        by_key[apps::match_key(entry.name)] = entry;
    }
    std::set<std::string> saved_keys;
    for (const auto& name : saved_) {  // the first of the names that share a key names its row
        const std::string key = apps::match_key(name);
        saved_keys.insert(key);
        if (by_key.count(key) == 0) {
            by_key.emplace(key, apps::AppEntry(name, "", std::string(kSavedSource), true));
        }
    }
    for (auto& [key, entry] : by_key) {
        AppRow row;
        const bool is_saved = saved_keys.count(key) != 0;
        row.ticked = all_mode_ || (is_saved && !cleared_while_loading_);
        row.primary = entry.primary || is_saved;
        row.key = key;
        row.entry = std::move(entry);
        rows_.push_back(std::move(row));
    }
    update_info();
    redraw();
}

std::vector<const AppRow*> AppPicker::visible_rows() const {
    const std::string q = apps::match_key(search_);
    std::vector<const AppRow*> shown;
    for (const auto& row : rows_) {
        if ((show_all_ || row.primary) && (q.empty() || row.key.find(q) != std::string::npos)) {
            shown.push_back(&row);
        }
    }
    std::sort(shown.begin(), shown.end(),
              [](const AppRow* a, const AppRow* b) { return a->entry.name < b->entry.name; });
    return shown;
}

std::optional<std::string> AppPicker::toggle_text() const {
    if (!filled_) {
        return std::string();
    }
    const auto hidden =
        std::count_if(rows_.begin(), rows_.end(), [](const AppRow& row) { return !row.primary; });
    if (hidden == 0) {
        return std::nullopt;
    }
    if (show_all_) {
        return std::string("Chỉ hiện app chính ▴");
    }
    return "Xem tất cả phần mềm (" + std::to_string(hidden) + " mục ẩn) ▾";
}

void AppPicker::toggle(const std::string& name) {
    for (auto& row : rows_) {
        if (row.entry.name == name) {
            row.ticked = !row.ticked;
            changed();
            return;
        }
    }
}

void AppPicker::changed() {
    all_mode_ =
        std::all_of(rows_.begin(), rows_.end(), [](const AppRow& row) { return row.ticked; });
    update_info();
    redraw();
    if (on_change_) {
        on_change_();
    }
}

void AppPicker::select_all() {
    select_every(true);
}

void AppPicker::select_none() {
    select_every(false);
}

void AppPicker::select_every(bool ticked) {
    for (auto& row : rows_) {
        row.ticked = ticked;
    }
    all_mode_ = ticked;
    cleared_while_loading_ = !ticked && !filled_;
    update_info();
    redraw();
    if (on_change_) {
        on_change_();
    }
}

void AppPicker::toggle_show_all() {
    show_all_ = !show_all_;
    redraw();
}

void AppPicker::set_search(const std::string& text) {
    search_ = text;
    redraw();
}

void AppPicker::update_info() {
    const size_t total = rows_.size();
    const auto ticked =
        std::count_if(rows_.begin(), rows_.end(), [](const AppRow& row) { return row.ticked; });
    if (all_mode_) {
        info_ = "Đang chọn: tất cả phần mềm (" + std::to_string(total) + " phần mềm trên máy).";
    } else if (ticked == 0) {
        info_ = "Đang chọn: không phần mềm nào (Claude không thao tác được phần mềm nào).";
    } else {
        info_ = "Đang chọn: " + std::to_string(ticked) + "/" + std::to_string(total) + " phần mềm.";
    }
}

AppChoice AppPicker::value() const {
    AppChoice choice;
    choice.limit_apps = !all_mode_;
    if (rows_.empty()) {
        if (!cleared_while_loading_) {
            choice.names.assign(saved_.begin(), saved_.end());  // a set: code point order
        }
        return choice;
    }
    for (const auto& row : rows_) {
        if (!row.ticked) {
            continue;
        }
        choice.names.push_back(row.entry.name);
        if (!row.entry.target.empty()) {
            choice.entries.push_back(row.entry);
        }
    }
    return choice;
}

void AppPicker::redraw() const {
    if (redraw_) {
        redraw_();
    }
}

}  // namespace hdb::gui
