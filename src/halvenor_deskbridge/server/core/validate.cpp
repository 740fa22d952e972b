// Lenient readings follow what a person would mean: "12" is 12 for an integer,
// "yes" is true for a boolean. Values no conversion could hold exactly (an
// integer beyond 64 bits, a number that is not finite) are refused instead of
// being clamped.
#include "core/validate.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "json/literal.h"
#include "text/trim.h"

namespace hdb::server {
namespace {

using json::Value;
using Form = Type::Form;

Failure fail(std::string kind) {
    return Failure{std::move(kind), {}};
}

std::optional<int64_t> read_integer(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    int64_t out = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return out;
}

std::optional<double> read_number(const std::string& s) {
    if (s.empty()) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

// 2^63, the first double past the int64 range.
constexpr double kIntLimit = 9223372036854775808.0;

Checked to_integer(const Value& v) {
    switch (v.kind()) {
        case json::Kind::Int:
            return v;
        case json::Kind::BigInt:
            return fail("int_parsing");
        case json::Kind::Float: {
            double d = v.as_float();
            if (!std::isfinite(d) || d >= kIntLimit || d < -kIntLimit) {
                return fail("int_parsing");
            }
            if (d != std::trunc(d)) {
                return fail("int_from_float");
            }
            return Value(static_cast<int64_t>(d));
        }
        case json::Kind::String: {
            auto i = read_integer(text::trim(v.as_string()));
            return i ? Checked(Value(*i)) : Checked(fail("int_parsing"));
        }
        default:
            return fail("int_type");
    }
}

Checked to_number(const Value& v) {
    switch (v.kind()) {
        case json::Kind::Int:
            return Value(static_cast<double>(v.as_int()));
        case json::Kind::BigInt:
        case json::Kind::Float: {
            auto d =
                v.is_float() ? std::optional(v.as_float()) : read_number(v.as_big_int().digits);
            return d && std::isfinite(*d) ? Checked(Value(*d)) : Checked(fail("float_parsing"));
        }
        case json::Kind::String: {
            auto d = read_number(text::trim(v.as_string()));
            return d ? Checked(Value(*d)) : Checked(fail("float_parsing"));
        }
        default:
            return fail("float_type");
    }
}

Checked to_boolean(const Value& v) {
    static const std::vector<std::string_view> kTrue = {"1", "on", "t", "true", "y", "yes"};
    static const std::vector<std::string_view> kFalse = {"0", "off", "f", "false", "n", "no"};
    switch (v.kind()) {
        case json::Kind::Bool:
            return v;
        case json::Kind::Int:
        case json::Kind::Float: {
            double d = v.is_int() ? static_cast<double>(v.as_int()) : v.as_float();
            if (d == 0 || d == 1) {
                return Value(d == 1);
            }
            return fail("bool_parsing");
        }
        case json::Kind::BigInt:
            return fail("bool_parsing");
        case json::Kind::String: {
            std::string s = text::to_lower(text::trim(v.as_string()));
            for (auto t : kTrue) {
                if (s == t)
                    return Value(true);
            }
            for (auto f : kFalse) {
                if (s == f)
                    return Value(false);
            }
            return fail("bool_parsing");
        }
        default:
            return fail("bool_type");
    }
}

// 'a', 'b' or 'c'
std::string expected_values(const std::vector<std::string>& allowed) {
    std::string out;
    for (size_t i = 0; i < allowed.size(); ++i) {
        if (i > 0) {
            out += i + 1 == allowed.size() ? " or " : ", ";
        }
        out += json::literal_form(Value(allowed[i]));
    }
    return out;
}

Checked to_choice(const Type& type, const Value& v) {
    if (v.is_string()) {
        for (const auto& allowed : type.choices()) {
            if (v.as_string() == allowed) {
                return v;
            }
        }
    }
    return Failure{"literal_error", expected_values(type.choices())};
}

Checked to_list(const Type& type, const Value& v) {
    if (!v.is_array()) {
        return fail("list_type");
    }
    json::Array out;
    out.reserve(v.as_array().size());
    for (const Value& item : v.as_array()) {
        Checked c = validate(type.inner(), item);
        if (auto* f = std::get_if<Failure>(&c)) {
            return *f;
        }
        out.push_back(std::move(std::get<Value>(c)));
    }
    return Value(std::move(out));
}

}  // namespace

Checked validate(const Type& type, const Value& value) {
    switch (type.form()) {
        case Form::Text:
            return value.is_string() ? Checked(value) : Checked(fail("string_type"));
        case Form::Integer:
            return to_integer(value);
        case Form::Number:
            return to_number(value);
        case Form::Boolean:
            return to_boolean(value);
        case Form::Choice:
            return to_choice(type, value);
        case Form::List:
            return to_list(type, value);
        case Form::Object:
            return value.is_object() ? Checked(value) : Checked(fail("dict_type"));
        case Form::OrNull:
            return value.is_null() ? Checked(value) : validate(type.inner(), value);
        default:
            return fail("type_unknown");
    }
}

}  // namespace hdb::server
