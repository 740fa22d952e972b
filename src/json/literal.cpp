#include "json/literal.h"

#include "json/number_text.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_hex_escape(std::string& out, char prefix, char32_t c, int digits) {
    out += '\\';
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kHex[(c >> shift) & 0xF];
    }
}

void append_string(std::string& out, std::string_view s) {
    const std::u32string code_points = text::to_u32(s);
    const bool has_single = code_points.find(U'\'') != std::u32string::npos;
    const bool has_double = code_points.find(U'"') != std::u32string::npos;
    const char32_t quote = has_single && !has_double ? U'"' : U'\'';
    out += static_cast<char>(quote);
    for (char32_t c : code_points) {
        if (c == quote || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            append_hex_escape(out, 'x', c, 2);
        } else if (c < 0x80 || text::is_printable(c)) {
            text::append_utf8(out, c);
        } else if (c <= 0xFF) {
            append_hex_escape(out, 'x', c, 2);
        } else if (c <= 0xFFFF) {
            append_hex_escape(out, 'u', c, 4);
        } else {
            append_hex_escape(out, 'U', c, 8);
        }
    }
    out += static_cast<char>(quote);
}

void append_literal(std::string& out, const Value& v) {
    switch (v.kind()) {
        case Kind::Null:
            out += "None";
            break;
        case Kind::Bool:
            out += v.as_bool() ? "True" : "False";
            break;
        case Kind::Int:
            out += std::to_string(v.as_int());
            break;
        case Kind::BigInt:
            out += v.as_big_int().digits;
            break;
        case Kind::Float:
            out += float_repr(v.as_float());
            break;
        case Kind::String:
            append_string(out, v.as_string());
            break;
        case Kind::Array: {
            out += '[';
            const char* sep = "";
            for (const Value& item : v.as_array()) {
                out += sep;
                append_literal(out, item);
                sep = ", ";
            }
            out += ']';
            break;
        }
        case Kind::Object: {
            out += '{';
            const char* sep = "";
            for (const auto& [key, value] : v.as_object()) {
                out += sep;
                append_string(out, key);
                out += ": ";
                append_literal(out, value);
                sep = ", ";
            }
            out += '}';
            break;
        }
        default:
            out += "None";
            break;
    }
}

}  // namespace

std::string literal_form(const Value& v) {
    std::string out;
    append_literal(out, v);
    return out;
}

}  // namespace hdb::json
