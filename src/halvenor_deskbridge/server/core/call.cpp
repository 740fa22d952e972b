#include <cmath>
#include <map>

#include "core/action.h"
#include "core/validate.h"
#include "json/literal.h"
#include "text/rounding.h"
#include "text/trim.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::server {
namespace {

// The Vietnamese reason for each failure kind of the validator.
std::string reason_for(const Failure& f) {
    static const std::map<std::string, std::string, std::less<>> kTexts = {
        {"int_parsing", "phải là số nguyên"},
        {"int_type", "phải là số nguyên"},
        {"int_from_float", "phải là số nguyên"},
        {"float_parsing", "phải là số"},
        {"float_type", "phải là số"},
        {"bool_parsing", "phải là true hoặc false"},
        {"bool_type", "phải là true hoặc false"},
        {"string_type", "phải là chuỗi chữ"},
        {"list_type", "phải là danh sách [...]"},
        {"dict_type", "phải là object {...}"},
        {"too_short", "danh sách quá ngắn"},
        {"too_long", "danh sách quá dài"},
    };
    if (f.kind == "literal_error") {
        std::string expected = f.expected;
        for (size_t at = expected.find(" or "); at != std::string::npos;
             at = expected.find(" or ", at)) {
            expected.replace(at, 4, " hoặc ");
            at += 6;
        }
        return "chỉ nhận " + expected;
    }
    auto it = kTexts.find(f.kind);
    return it != kTexts.end() ? it->second : "sai kiểu dữ liệu";
}

const Param* find_param(const Action& action, std::string_view key) {
    for (const Param& p : action.params) {
        if (p.name == key) {
            return &p;
        }
    }
    return nullptr;
}

// Letters (accented ones too), digits and the underscore only.
bool is_word(std::string_view key) {
    std::u32string cps = text::to_u32(key);
    if (cps.empty()) {
        return false;
    }
    for (char32_t c : cps) {
        if (c != U'_' && !text::is_alnum(c)) {
            return false;
        }
    }
    return true;
}

std::string param_names(const Action& action) {
    if (action.params.empty()) {
        return "không có";
    }
    std::vector<std::string> names;
    for (const Param& p : action.params) {
        names.push_back(p.name);
    }
    return text::join(names, ", ");
}

// The reason the keys do not fit the parameters, or "" when they do.
std::string binding_failure(const Action& action, const json::Object& args) {
    for (const Param& p : action.params) {
        if (!p.default_value && !args.contains(p.name)) {
            return "thiếu tham số bắt buộc '" + p.name + "'";
        }
    }
    for (const auto& [key, value] : args) {
        if (find_param(action, key) == nullptr) {
            return is_word(key) ? "không có tham số '" + key + "'" : "tham số không khớp";
        }
    }
    return {};
}

// "a+b", " ctrl + shift " and "temp, cache;bin" shorthands of list values.
json::Value split_shorthand(const std::string& key, const json::Value& v) {
    if (!v.is_string()) {
        return v;
    }
    json::Array pieces;
    auto add = [&pieces](std::string piece) {
        piece = text::trim(piece);
        if (!piece.empty()) {
            pieces.emplace_back(std::move(piece));
        }
    };
    if (key == "keys" || key == "modifiers") {
        std::string s = text::trim(v.as_string());
        for (size_t start = 0;;) {
            size_t plus = s.find('+', start);
            add(s.substr(start, plus - start));
            if (plus == std::string::npos)
                break;
            start = plus + 1;
        }
        return pieces;
    }
    if (key == "what") {
        std::string piece;
        for (char32_t c : text::to_u32(v.as_string())) {
            if (c == U',' || c == U';' || text::is_space(c)) {
                add(std::exchange(piece, {}));
            } else {
                text::append_utf8(piece, c);
            }
        }
        add(piece);
        return pieces;
    }
    return v;
}

}  // namespace

json::Value round_floats(const json::Value& v) {
    if (v.is_float()) {
        double d = v.as_float();
        // Outside the range the value stays a float for the validator to refuse.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) {
            return json::Value(*text::round_half_even(d));
        }
        return v;
    }
    if (v.is_array()) {
        json::Array out;
        for (const json::Value& item : v.as_array()) {
            out.push_back(round_floats(item));
        }
        return out;
    }
    return v;
}

json::Object coerce_args(const Action& action, const json::Object& args) {
    json::Object out;
    for (const auto& [key, raw] : args) {
        const Param* p = find_param(action, key);
        if (p == nullptr) {
            out.set(key, raw);
            continue;
        }
        json::Value v = split_shorthand(key, raw);
        if (p->type.integers_only()) {
            v = round_floats(v);
        }
        Checked checked = validate(p->type, v);
        if (auto* failure = std::get_if<Failure>(&checked)) {
            throw ToolError("Tham số '" + key + "' không hợp lệ (" + json::literal_form(v) +
                            "): " + reason_for(*failure) + ".");
        }
        out.set(key, std::move(std::get<json::Value>(checked)));
    }
    return out;
}

Result call_action(const Action& action, const json::Object& args, std::string_view name,
                   const std::function<void()>& before_run) {
    const std::string shown(name.empty() ? std::string_view(action.name) : name);
    if (std::string reason = binding_failure(action, args); !reason.empty()) {
        throw ToolError(std::string(kToolName) + " " + shown + ": " + reason +
                        ". Tham số dùng được: " + param_names(action) + ".");
    }
    try {
        json::Object converted = coerce_args(action, args);
        json::Object bound;
        for (const Param& p : action.params) {
            const json::Value* given = converted.find(p.name);
            bound.set(p.name, given ? *given : *p.default_value);
        }
        if (before_run) {
            before_run();
        }
        return action.run(Args(std::move(bound)));
    } catch (const BadValue& e) {
        throw ToolError(shown + ": tham số không dùng được (" + e.kind() + ": " + e.what() + ").");
    }
}

}  // namespace hdb::server
