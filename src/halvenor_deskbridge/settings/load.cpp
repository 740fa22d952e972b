// Settings::defaults and Settings::load: the environment's defaults, then
// each key of the file by its field's rule (field_rules.h); the record's
// changes of its own fields.
#include <algorithm>
#include <mutex>
#include <optional>

#include "decimal.h"
#include "field_rules.h"
#include "platform/environment.h"
#include "settings/home.h"
#include "settings/modes.h"
#include "settings/settings.h"
#include "stored_file.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::settings {

namespace {

// HDB_MAX_WIDTH ends up as a divisor in image scaling, so anything but a
// positive whole number leaves the default.
std::optional<int64_t> env_width(const std::optional<std::string>& value) {
    const auto width = value ? parse_decimal<int64_t>(*value) : std::nullopt;
    return width && *width > 0 ? width : std::nullopt;
}

std::vector<std::string> split_names(std::string_view list) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        std::string name = text::trim(list.substr(start, comma - start));
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
        start = comma + 1;
    }
    return names;
}

// The variables that give defaults.
struct Environment {
    std::optional<std::string> confirm, allowed_apps, max_width;
    bool operator==(const Environment&) const = default;
};

Environment current_environment() {
    return {platform::get_env("HDB_CONFIRM"), platform::get_env("HDB_ALLOWED_APPS"),
            platform::get_env("HDB_MAX_WIDTH")};
}

Settings defaults_from(const Environment& env) {
    Settings s;
    s.confirm_mode = text::to_lower(text::trim(env.confirm.value_or(s.confirm_mode)));
    const std::string apps = env.allowed_apps.value_or("");
    s.allowed_apps = split_names(apps);
    s.limit_apps = !text::trim(apps).empty();
    s.max_width = env_width(env.max_width).value_or(s.max_width);
    return s;
}

Loaded from_inputs(const Environment& env, const platform::ReadResult& read) {
    Settings s = defaults_from(env);
    StoredFile file = stored_file(read);
    take_fields(file.object ? &*file.object : nullptr, s);
    if (!is_confirm_mode(s.confirm_mode)) {
        s.confirm_mode = Settings().confirm_mode;
    }
    return {std::move(s), file.state, std::move(file.bytes)};
}

// The record depends only on the file's bytes and the three variables, so
// the last answer is kept while both stay the same; the file is read again
// only when its look-up shows that it may have changed (refresh_reading),
// and a saved change applies at the next call.
Loaded loaded(bool anew) {
    static std::mutex mutex;
    static FileReading file;
    static std::optional<Environment> last_env;
    static Loaded last;
    // Held while the file is read, so that the kept reading always goes
    // with the look-up made before it.
    const std::lock_guard lock(mutex);
    if (anew) {
        file.stamp.reset();
    }
    const bool changed = refresh_reading(settings_file(), file);
    Environment env = current_environment();
    if (changed || !last_env || !(*last_env == env)) {
        last = from_inputs(env, *file.read);
        last_env = std::move(env);
    }
    return last;
}

}  // namespace

Settings Settings::defaults() {
    return defaults_from(current_environment());
}

Loaded load_current() {
    return loaded(false);
}

Loaded load_anew() {
    return loaded(true);
}

Settings Settings::load() {
    return load_current().record;
}

std::string Settings::working_ai() const {
    if (active_ai.empty() || !connected_ais) {
        return "";
    }
    const auto& keys = *connected_ais;
    return std::find(keys.begin(), keys.end(), active_ai) != keys.end() ? active_ai : "";
}

void Settings::set_connected(const std::string& key, bool on) {
    std::vector<std::string> keys = connected_ais.value_or(std::vector<std::string>{});
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (on && found == keys.end()) {
        keys.push_back(key);
    } else if (!on && found != keys.end()) {
        keys.erase(found);
    }
    connected_ais = keys;
    if (on && std::find(keys.begin(), keys.end(), active_ai) == keys.end()) {
        active_ai = key;
    } else if (!on && active_ai == key) {
        active_ai = keys.empty() ? std::string() : keys.front();
    }
}

void Settings::take_safety_settings(const Settings& edited) {
#define HDB_TAKE_SAFETY(type, name, initial, scope, rule) \
    if constexpr (Scope::scope == Scope::Safety) {        \
        name = edited.name;                               \
    }
    HDB_SETTINGS_FIELDS(HDB_TAKE_SAFETY)
#undef HDB_TAKE_SAFETY
}

}  // namespace hdb::settings
