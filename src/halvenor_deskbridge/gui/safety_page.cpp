// The safety page's edit state, its save and the background step that
// stores the program names of the allowed applications.
#include <algorithm>
#include <exception>

#include "apps/catalogue.h"
#include "apps/rules.h"
#include "gui/connection.h"
#include "gui/safety_page.h"
#include "gui/worker.h"
#include "settings/identity.h"
#include "settings/modes.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::gui {

namespace {

// A later save changed the allowed applications: the background step of an
// earlier one writes nothing.
struct Superseded {};

bool same_names(std::vector<std::string> a, std::vector<std::string> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Stores the program names behind the applications of one save, unless the
// stored names are no longer that save's.
void store_exes(const SafetyServices& services, const std::vector<std::string>& names,
                const std::vector<apps::AppEntry>& entries) {
    const std::vector<std::string> exes = services.resolve_exes(entries);
    try {
        services.update([&](settings::Settings& s) {
            if (s.allowed_apps != names) {
                throw Superseded{};
            }
            s.allowed_exes = exes;
        });
    } catch (const Superseded&) {
    }
}

}  // namespace

SafetyServices SafetyServices::installed() {
    SafetyServices services;
    services.update = change_settings;
    services.resolve_exes = apps::resolve_exes;
    services.listing = apps::listing;
    services.roots = default_roots;
    services.background = [](std::function<void()> work) {
        start_worker("allowed programs", std::move(work));
    };
    return services;
}

std::string pinned_notes_to_store(std::string_view text) {
    return text::cut(text::trim(text), settings::kPinMax);
}

SafetyPage::SafetyPage(SafetyHost& host, SafetyServices services)
    : host_(host),
      services_(std::move(services)),
      alive_(std::make_shared<bool>(true)),
      draft_(settings::Settings::load()) {
    const OnChange on_change = [this] { mark_dirty(); };
    mode_picker_ = std::make_unique<ModePicker>(draft_, on_change);
    app_picker_ =
        std::make_unique<AppPicker>(draft_, host_.dispatcher(), services_.listing, on_change);
    folder_picker_ =
        std::make_unique<FolderPicker>(draft_, services_.roots, services_.choose_folder, on_change);
    full_card_ = std::make_unique<FullAccessCard>(draft_, on_change);
    load_pins();
}

SafetyPage::~SafetyPage() {
    *alive_ = false;
}

void SafetyPage::mark_dirty() {
    if (dirty_) {
        return;
    }
    dirty_ = true;
    saved_message_.clear();
    host_.changed();
}

void SafetyPage::pick_mode(std::string_view key) {
    mode_picker_->pick(key);
    host_.changed();
}

void SafetyPage::toggle_every_action() {
    mode_picker_->toggle_every();
    host_.changed();
}

void SafetyPage::toggle_full_access() {
    full_card_->toggle();
    host_.changed();
}

void SafetyPage::toggle_split() {
    draft_.side_by_side = !draft_.side_by_side;
    mark_dirty();
    host_.changed();
}

void SafetyPage::pick_side(std::string_view side) {
    if ((side != "left" && side != "right") || side == draft_.ai_side) {
        return;
    }
    draft_.ai_side = std::string(side);
    mark_dirty();
    host_.changed();
}

void SafetyPage::move_width_share(int64_t percent) {
    percent = std::clamp(percent, kWidthShareMin, kWidthShareMax);
    if (percent == draft_.ai_width_pct) {
        return;
    }
    draft_.ai_width_pct = percent;
    mark_dirty();
    host_.changed();
}

std::string SafetyPage::width_hint() const {
    return "Claude chiếm " + std::to_string(width_share()) +
           "% chiều ngang màn hình, phần mềm chiếm phần còn lại.";
}

void SafetyPage::pins_key_released(std::string text) {
    pins_ = std::move(text);
    mark_dirty();
    host_.changed();
}

void SafetyPage::load_pins() {
    // Notes the user typed and has not saved stay in the box.
    if (pins_ != pins_kept_) {
        return;
    }
    pins_ = settings::Settings::load().pinned_notes;
    pins_kept_ = pins_;
    host_.changed();
}

Look SafetyPage::pins_counter() const {
    const size_t n = text::length(text::trim(pins_));
    Look look;
    look.text = std::to_string(n) + "/" + std::to_string(settings::kPinMax) + " ký tự";
    look.text_colour = n > settings::kPinMax ? kRed : kMuted;
    return look;
}

settings::Settings SafetyPage::edited(const AppChoice& apps) const {
    settings::Settings s = draft_;
    const auto [mode, every] = mode_picker_->value();
    settings::set_ask_mode(s, mode, every);
    s.limit_apps = apps.limit_apps;
    s.allowed_apps = apps.names;
    const FolderChoice folders = folder_picker_->value();
    s.limit_folders = folders.limit_folders;
    s.folder_rules = folders.rules;
    s.full_access = full_card_->value();
    s.pinned_notes = pinned_notes_to_store(pins_);
    return s;
}

void SafetyPage::save() {
    if (!dirty_) {
        return;
    }
    if (mode_picker_->risky() && !host_.ask(std::string(safety_text::kAskNone))) {
        return;
    }
    if (full_card_->risky() && !host_.ask(std::string(safety_text::kAskFullAccess))) {
        return;
    }
    const AppChoice apps = app_picker_->value();
    const settings::Settings page = edited(apps);
    const bool resolve = apps.limit_apps && !apps.entries.empty();
    try {
        services_.update([&](settings::Settings& s) {
            // The programs of applications taken off the list stop counting
            // with this write, not once the new list is resolved; without a
            // limit, or with nothing chosen, no program counts by its name.
            if (!apps.limit_apps || apps.names.empty() || !same_names(apps.names, s.allowed_apps)) {
                s.allowed_exes.clear();
            }
            s.take_safety_settings(page);
        });
    } catch (const std::exception& error) {
        host_.error(std::string(safety_text::kSaveFailed) + error.what());
        return;
    }
    if (resolve) {
        services_.background([services = services_, names = apps.names, entries = apps.entries] {
            store_exes(services, names, entries);
        });
    }
    mode_picker_->mark_saved();
    full_card_->mark_saved();
    pins_kept_ = pins_;
    dirty_ = false;
    saved_message_ = std::string(safety_text::kSaved);
    host_.dispatcher()->post(
        [this, alive = alive_] {
            if (*alive) {
                saved_message_.clear();
                host_.changed();
            }
        },
        kSavedMessageMs);
    host_.refresh_status();
    host_.changed();
}

}  // namespace hdb::gui
