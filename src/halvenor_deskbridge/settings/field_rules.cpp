// The reading rules of the settings file's keys, and the walk over the
// field table that applies them.
#include "field_rules.h"

#include <cmath>
#include <cstdlib>

#include "json/write.h"
#include "settings/identity.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::settings {

namespace {

// An ASCII character that is not white space: a space, \t \n \v \f \r and
// the separators 0x1C to 0x1F are.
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

// A value as text the way the program has always turned list elements into
// names: texts as they are, true and false as True and False, null as None,
// numbers in their JSON form.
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

const json::Value* text_value(const json::Value* v) {
    return v != nullptr && v->is_string() ? v : nullptr;
}

const json::Array* list_value(const json::Value* v) {
    return v != nullptr && v->is_array() ? &v->as_array() : nullptr;
}

}  // namespace

void Flag::take(const json::Value* v, bool& field, const Settings&) const {
    if (v != nullptr && v->is_bool()) {
        field = v->as_bool();
    }
}

void FlagElseAnyAllowedApp::take(const json::Value* v, bool& field, const Settings& so_far) const {
    field = !so_far.allowed_apps.empty();
    Flag().take(v, field, so_far);
}

void Names::take(const json::Value* v, std::vector<std::string>& field, const Settings&) const {
    const json::Array* items = list_value(v);
    if (items == nullptr) {
        return;
    }
    field.clear();
    for (const auto& item : *items) {
        std::string name = trimmed(as_text(item));
        if (!name.empty()) {
            field.push_back(lower_ ? lowered(name) : std::move(name));
        }
    }
}

void FolderRules::take(const json::Value* v, std::vector<FolderRule>& field,
                       const Settings&) const {
    const json::Array* items = list_value(v);
    if (items == nullptr) {
        return;
    }
    field.clear();
    for (const auto& item : *items) {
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
        field.push_back({std::move(text), write ? "write" : "read"});
    }
}

void Clamped::take(const json::Value* v, int64_t& field, const Settings&) const {
    if (v == nullptr) {
        return;
    }
    if (v->is_bool()) {
        if (bools_ == Bools::AreNumbers) {
            field = bounds_.clamp(v->as_bool() ? 1 : 0);
        }
    } else if (v->is_int()) {
        field = bounds_.clamp(v->as_int());
    } else if (v->is_big_int()) {
        field = v->as_big_int().digits.starts_with('-') ? bounds_.min : bounds_.max;
    }
}

void Text::take(const json::Value* v, std::string& field, const Settings&) const {
    if (const json::Value* text = text_value(v)) {
        field = text->as_string();
    }
}

void FiniteNumber::take(const json::Value* v, double& field, const Settings&) const {
    if (v == nullptr || !v->is_number()) {
        return;
    }
    const double t = v->is_float() ? v->as_float()
                     : v->is_int() ? static_cast<double>(v->as_int())
                                   : std::strtod(v->as_big_int().digits.c_str(), nullptr);
    if (std::isfinite(t)) {
        field = t;
    }
}

void Notes::take(const json::Value* v, std::string& field, const Settings&) const {
    if (const json::Value* text = text_value(v)) {
        field = trimmed(text->as_string());
        if (code_points(field) > kPinMax) {
            field = text::cut(field, kPinMax);
        }
    }
}

void TextsOfList::take(const json::Value* v, std::optional<std::vector<std::string>>& field,
                       const Settings&) const {
    const json::Array* items = list_value(v);
    if (items == nullptr) {
        return;
    }
    field.emplace();
    for (const auto& item : *items) {
        if (item.is_string()) {
            field->push_back(item.as_string());
        }
    }
}

void ClientKey::take(const json::Value* v, std::string& field, const Settings&) const {
    if (const json::Value* text = text_value(v)) {
        field = lowered(trimmed(text->as_string()));
    }
}

// A blank name would leave the installer's signer unchecked.
void NonBlankText::take(const json::Value* v, std::string& field, const Settings&) const {
    const json::Value* text = text_value(v);
    if (text != nullptr && !trimmed(text->as_string()).empty()) {
        field = text->as_string();
    }
}

void take_fields(const json::Value* file, Settings& s) {
    const auto value = [file](std::string_view key) {
        return file != nullptr ? file->get(key) : nullptr;
    };
#define HDB_TAKE_FIELD(type, name, initial, scope, rule) rule.take(value(#name), s.name, s);
    HDB_SETTINGS_FIELDS(HDB_TAKE_FIELD)
#undef HDB_TAKE_FIELD
}

}  // namespace hdb::settings
