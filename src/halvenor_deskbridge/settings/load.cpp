// Settings::defaults and Settings::load: each key of the file is taken only
// when its value passes its own rule, so a damaged key never costs the rest.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <optional>

#include "decimal.h"
#include "json/write.h"
#include "platform/environment.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "settings/modes.h"
#include "settings/settings.h"
#include "stored_file.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::settings {

namespace {

constexpr int64_t kDefaultWidth = 1280;

// Python's white space among ASCII characters.
bool ascii_non_space(unsigned char c) {
    return c < 0x80 && c != ' ' && !(c >= 0x09 && c <= 0x0d) && !(c >= 0x1c && c <= 0x1f);
}

// text::trim, without its code-point round trip for the usual text that
// has nothing to trim: every check of every action loads the settings.
std::string trimmed(std::string_view s) {
    if (!s.empty() && ascii_non_space(s.front()) && ascii_non_space(s.back())) {
        return std::string(s);
    }
    return text::trim(s);
}

// Length in code points of text the parser has checked to be UTF-8: the
// bytes that do not continue a sequence.
size_t code_points(std::string_view s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// text::to_lower, the same for ASCII text without the round trip.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return text::to_lower(s);
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// HDB_MAX_WIDTH ends up as a divisor in image scaling, so anything but a
// positive whole number falls back to the default.
int64_t env_width(const std::optional<std::string>& value) {
    const auto width = value ? parse_decimal<int64_t>(*value) : std::nullopt;
    return width && *width > 0 ? *width : kDefaultWidth;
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

// A value as text the way the program has always turned list elements into
// names: texts as they are, other scalars as Python writes them.
std::string as_text(const json::Value& v) {
    switch (v.kind()) {
        case json::Kind::String:
            return v.as_string();
        case json::Kind::Bool:
            return v.as_bool() ? "True" : "False";
        case json::Kind::Null:
            return "None";
        case json::Kind::Int:
        case json::Kind::BigInt:
        case json::Kind::Float:
            return json::write_compact(v);
        default:
            return json::write_line(v);
    }
}

// A JSON integer (no fraction, no exponent), clamped to lo..hi.
std::optional<int64_t> clamped_integer(const json::Value& v, int64_t lo, int64_t hi) {
    if (v.is_int()) {
        return std::clamp(v.as_int(), lo, hi);
    }
    if (v.is_big_int()) {
        return v.as_big_int().digits.starts_with('-') ? lo : hi;
    }
    return std::nullopt;
}

class Rules {
  public:
    explicit Rules(const json::Value* file) : file_(file) {}

    const json::Value* get(std::string_view key) const {
        return file_ != nullptr ? file_->get(key) : nullptr;
    }
    void flag(std::string_view key, bool& field) const {
        if (const auto* v = get(key); v != nullptr && v->is_bool()) {
            field = v->as_bool();
        }
    }
    void one_of(std::string_view key, std::string& field,
                std::initializer_list<std::string_view> allowed) const {
        const auto* v = get(key);
        if (v != nullptr && v->is_string() &&
            std::find(allowed.begin(), allowed.end(), v->as_string()) != allowed.end()) {
            field = v->as_string();
        }
    }
    const json::Value* text(std::string_view key) const {
        const auto* v = get(key);
        return v != nullptr && v->is_string() ? v : nullptr;
    }
    const json::Array* list(std::string_view key) const {
        const auto* v = get(key);
        return v != nullptr && v->is_array() ? &v->as_array() : nullptr;
    }
    void names(std::string_view key, std::vector<std::string>& field, bool lower) const {
        const auto* items = list(key);
        if (items == nullptr) {
            return;
        }
        field.clear();
        for (const auto& item : *items) {
            std::string name = trimmed(as_text(item));
            if (!name.empty()) {
                field.push_back(lower ? lowered(name) : std::move(name));
            }
        }
    }

  private:
    const json::Value* file_;
};

std::vector<FolderRule> folder_rules(const json::Array& items) {
    std::vector<FolderRule> rules;
    for (const auto& item : items) {
        const auto* path = item.get("path");
        if (!item.is_object() || path == nullptr) {
            continue;
        }
        std::string text = as_text(*path);
        if (trimmed(text).empty()) {
            continue;
        }
        const auto* mode = item.get("mode");
        const bool write = mode != nullptr && mode->is_string() && mode->as_string() == "write";
        rules.push_back({std::move(text), write ? "write" : "read"});
    }
    return rules;
}

void apply(const Rules& file, Settings& s) {
    file.one_of("confirm_mode", s.confirm_mode, {"none", "risky", "all"});
    file.names("allowed_apps", s.allowed_apps, false);
    file.names("allowed_exes", s.allowed_exes, true);
    s.limit_apps = !s.allowed_apps.empty();
    file.flag("limit_apps", s.limit_apps);
    file.flag("full_access", s.full_access);
    file.flag("limit_folders", s.limit_folders);
    if (const auto* rules = file.list("folder_rules")) {
        s.folder_rules = folder_rules(*rules);
    }
    if (const auto* v = file.get("max_width")) {
        // true and false count as 1 and 0, both below the least width.
        const auto width =
            v->is_bool() ? std::optional<int64_t>(640) : clamped_integer(*v, 640, 3840);
        s.max_width = width.value_or(s.max_width);
    }
    file.flag("side_by_side", s.side_by_side);
    file.one_of("ai_side", s.ai_side, {"left", "right"});
    if (const auto* v = file.get("ai_width_pct")) {
        s.ai_width_pct = clamped_integer(*v, 20, 50).value_or(s.ai_width_pct);
    }
    file.flag("admin_mode", s.admin_mode);
    file.flag("away_mode", s.away_mode);
    file.flag("keep_awake", s.keep_awake);
    if (const auto* v = file.text("last_version")) {
        s.last_version = v->as_string();
    }
    // A non-finite time would be written back as invalid JSON.
    if (const auto* v = file.get("last_update_check"); v != nullptr && v->is_number()) {
        const double t = v->is_float() ? v->as_float()
                         : v->is_int() ? static_cast<double>(v->as_int())
                                       : std::strtod(v->as_big_int().digits.c_str(), nullptr);
        if (std::isfinite(t)) {
            s.last_update_check = t;
        }
    }
    if (const auto* v = file.text("pinned_notes")) {
        s.pinned_notes = trimmed(v->as_string());
        if (code_points(s.pinned_notes) > kPinMax) {
            s.pinned_notes = text::cut(s.pinned_notes, kPinMax);
        }
    }
    if (const auto* items = file.list("connected_ais")) {
        s.connected_ais.emplace();
        for (const auto& item : *items) {
            if (item.is_string()) {
                s.connected_ais->push_back(item.as_string());
            }
        }
    }
    if (const auto* v = file.text("active_ai")) {
        s.active_ai = lowered(trimmed(v->as_string()));
    }
    // A blank name would leave the installer's signer unchecked.
    const auto* publisher = file.text("update_publisher");
    if (publisher != nullptr && !trimmed(publisher->as_string()).empty()) {
        s.update_publisher = publisher->as_string();
    }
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
    s.confirm_mode = text::to_lower(text::trim(env.confirm.value_or("risky")));
    const std::string apps = env.allowed_apps.value_or("");
    s.allowed_apps = split_names(apps);
    s.limit_apps = !text::trim(apps).empty();
    s.max_width = env_width(env.max_width);
    return s;
}

struct LoadInputs {
    Environment env;
    platform::ReadResult file;
    bool operator==(const LoadInputs& o) const {
        return env == o.env && file.status == o.file.status && file.bytes == o.file.bytes;
    }
};

Loaded from_inputs(const LoadInputs& inputs) {
    Settings s = defaults_from(inputs.env);
    StoredFile file = stored_file(inputs.file);
    apply(Rules(file.object ? &*file.object : nullptr), s);
    if (!is_confirm_mode(s.confirm_mode)) {
        s.confirm_mode = "risky";
    }
    return {std::move(s), file.state, std::move(file.bytes)};
}

}  // namespace

Settings Settings::defaults() {
    return defaults_from(current_environment());
}

Loaded load_current() {
    // The record depends only on the file's bytes and the three variables,
    // so the last answer is kept for an unchanged file: the file is still
    // read at every call, and a saved change applies at once.
    static std::mutex mutex;
    static std::optional<LoadInputs> last_inputs;
    static Loaded last;
    LoadInputs inputs{current_environment(), read_settings_bytes(settings_file())};
    const std::lock_guard lock(mutex);
    if (!last_inputs || !(*last_inputs == inputs)) {
        last = from_inputs(inputs);
        last_inputs = std::move(inputs);
    }
    return last;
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

}  // namespace hdb::settings
