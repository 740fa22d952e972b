#include "json/write.h"

#include <emmintrin.h>  // SSE2, present on every x86-64 processor

#include <bit>
#include <cmath>
#include <string>

#include "json/number_text.h"
#include "text/utf.h"

namespace hdb::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_u_escape(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(unit >> shift) & 0xF];
    }
}

// The two-character escape of a character, or nullptr when it has none.
const char* short_escape(char32_t c) {
    switch (c) {
        case U'"':
            return "\\\"";
        case U'\\':
            return "\\\\";
        case U'\n':
            return "\\n";
        case U'\r':
            return "\\r";
        case U'\t':
            return "\\t";
        case U'\b':
            return "\\b";
        case U'\f':
            return "\\f";
        default:
            return nullptr;
    }
}

void append_escaped(std::string& out, char32_t c, bool ascii_only) {
    if (const char* escape = short_escape(c)) {
        out += escape;
    } else if (c < 0x20 || (ascii_only && c == 0x7F)) {
        append_u_escape(out, c);
    } else if (c < 0x80 || !ascii_only) {
        text::append_utf8(out, c);
    } else if (c < 0x10000) {
        append_u_escape(out, c);
    } else {
        const char32_t v = c - 0x10000;
        append_u_escape(out, 0xD800 + (v >> 10));
        append_u_escape(out, 0xDC00 + (v & 0x3FF));
    }
}

// A control, '"', '\\', DEL or a byte of a multi-byte sequence.
bool needs_care(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\';
}

// Sixteen bytes at a time, the position of the first byte at or after
// `from` that needs care (or the text's end). Everything before it is
// printable ASCII, written as it is.
size_t plain_ascii_end(std::string_view s, size_t from) {
    // Letters outside ASCII come several in a row (Vietnamese words): the
    // byte at `from` is looked at first.
    if (from < s.size() && needs_care(s[from])) {
        return from;
    }
    // A signed comparison with 0x20 also takes every byte from 0x80 up.
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i del = _mm_set1_epi8(0x7F);
    size_t i = from;
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, quote)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, del)));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special)); mask != 0) {
            return i + static_cast<size_t>(std::countr_zero(mask));
        }
    }
    while (i < s.size() && !needs_care(s[i])) {
        ++i;
    }
    return i;
}

// String escaping: the short escapes, other controls as \u00XX, and
// with ascii_only everything outside printable ASCII as \uXXXX. Text that
// needs none of it (Base64 images, most messages) is copied in runs; invalid
// bytes become U+FFFD.
void append_string(std::string& out, std::string_view s, bool ascii_only) {
    out += '"';
    size_t run_start = 0;
    for (size_t i = plain_ascii_end(s, 0); i < s.size(); i = plain_ascii_end(s, i)) {
        const size_t start = i;
        const auto byte = static_cast<unsigned char>(s[i]);
        char32_t c = byte;
        if (byte < 0x80) {
            ++i;
            if (byte == 0x7F && !ascii_only) {
                continue;
            }
        } else if (const size_t length = ascii_only ? 0 : text::well_formed_utf8_length(s, i)) {
            // Valid UTF-8 stays as it is.
            i += length;
            continue;
        } else {
            // Invalid bytes become U+FFFD.
            c = text::decode_utf8(s, i);
        }
        out.append(s, run_start, start - run_start);
        append_escaped(out, c, ascii_only);
        run_start = i;
    }
    out.append(s, run_start);
    out += '"';
}

void append_float(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "NaN";
    } else if (std::isinf(d)) {
        out += d < 0 ? "-Infinity" : "Infinity";
    } else {
        out += float_repr(d);
    }
}

struct Style {
    std::string_view item_sep = ",";
    std::string_view key_sep = ":";
    int indent = -1;  // negative: everything on one line
    std::string_view newline = "";
    bool ascii_only = false;
};

class Writer {
  public:
    Writer(const Style& style, std::string& out) : style_(style), out_(out) {}

    void run(const Value& v) { write(v, 0); }

  private:
    void write(const Value& v, int depth) {
        switch (v.kind()) {
            case Kind::Null:
                out_ += "null";
                break;
            case Kind::Bool:
                out_ += v.as_bool() ? "true" : "false";
                break;
            case Kind::Int:
                out_ += std::to_string(v.as_int());
                break;
            case Kind::BigInt:
                out_ += v.as_big_int().digits;
                break;
            case Kind::Float:
                append_float(out_, v.as_float());
                break;
            case Kind::String:
                append_string(out_, v.as_string(), style_.ascii_only);
                break;
            case Kind::Array:
                write_array(v.as_array(), depth);
                break;
            case Kind::Object:
                write_object(v.as_object(), depth);
                break;
            default:
                out_ += "null";
                break;
        }
    }

    void write_array(const Array& items, int depth) {
        if (items.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            separate(i, depth + 1);
            write(items[i], depth + 1);
        }
        line_break(depth);
        out_ += ']';
    }

    void write_object(const Object& object, int depth) {
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        size_t i = 0;
        for (const auto& [key, value] : object) {
            separate(i++, depth + 1);
            append_string(out_, key, style_.ascii_only);
            out_ += style_.key_sep;
            write(value, depth + 1);
        }
        line_break(depth);
        out_ += '}';
    }

    // Before item `index` of a container whose items sit at `depth`.
    void separate(size_t index, int depth) {
        if (index > 0) {
            out_ += style_.item_sep;
        }
        line_break(depth);
    }

    void line_break(int depth) {
        if (style_.indent >= 0) {
            out_ += style_.newline;
            out_.append(static_cast<size_t>(style_.indent) * static_cast<size_t>(depth), ' ');
        }
    }

    const Style style_;
    std::string& out_;
};

std::string written(const Style& style, const Value& v) {
    std::string out;
    Writer(style, out).run(v);
    return out;
}

constexpr Style kCompact{.item_sep = ",", .key_sep = ":"};

}  // namespace

std::string write_compact(const Value& v) {
    return written(kCompact, v);
}

void append_compact(std::string& out, const Value& v) {
    Writer(kCompact, out).run(v);
}

void append_compact_string(std::string& out, std::string_view text) {
    append_string(out, text, false);
}

std::string write_line(const Value& v, bool ascii_only) {
    return written({.item_sep = ", ", .key_sep = ": ", .ascii_only = ascii_only}, v);
}

std::string write_indented(const Value& v, int indent, std::string_view newline) {
    return written(
        {.item_sep = ",", .key_sep = ": ", .indent = indent < 0 ? 0 : indent, .newline = newline},
        v);
}

}  // namespace hdb::json
