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

// Whether a byte below 0x80 is written as it is: printable ASCII, and DEL
// unless the text is to be all printable ASCII.
bool verbatim_ascii(unsigned char byte, bool ascii_only) {
    return byte >= 0x20 && byte != '"' && byte != '\\' && (byte != 0x7F || !ascii_only);
}

// The length of the well-formed sequence at `at` (0: none). The two- and
// three-byte sequences of Latin letters with marks are told here; the
// others, with their overlong and surrogate limits, by the general check.
// Inlined: called for each letter with marks, it costs more than its checks.
[[gnu::always_inline]] inline size_t sequence_length(std::string_view s, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    const size_t left = s.size() - at;
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (p[0] >= 0xC2 && p[0] <= 0xDF && left >= 2 && continuation(p[1])) {
        return 2;
    }
    if (p[0] >= 0xE1 && p[0] <= 0xEC && left >= 3 && continuation(p[1]) && continuation(p[2])) {
        return 3;
    }
    return text::well_formed_utf8_length(s, at);
}

// The end of the stretch from `from` on that is written as it is: printable
// ASCII and, unless ascii_only, DEL and well-formed UTF-8. Sixteen bytes at
// a time: the ASCII among them costs nothing, and of the bytes from 0x80 up
// only the first of each sequence is looked at, so a text of letters with
// marks (Vietnamese) goes nearly as fast as plain ASCII.
size_t verbatim_end(std::string_view s, size_t from, bool ascii_only) {
    const size_t n = s.size();
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i below_space = _mm_set1_epi8(0x1F);
    const __m128i del = _mm_set1_epi8(0x7F);
    size_t i = from;
    while (i + 16 <= n) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        // Unsigned: a byte is below 0x20 when the smaller of it and 0x1F is itself.
        __m128i escaped = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmpeq_epi8(_mm_min_epu8(bytes, below_space), bytes));
        if (ascii_only) {
            escaped = _mm_or_si128(escaped, _mm_cmpeq_epi8(bytes, del));
        }
        const auto escapes = static_cast<unsigned>(_mm_movemask_epi8(escaped));
        auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));  // from 0x80 up
        if (ascii_only) {
            if ((escapes | high) != 0) {
                return i + static_cast<size_t>(std::countr_zero(escapes | high));
            }
            i += 16;
            continue;
        }
        const unsigned limit = escapes != 0 ? static_cast<unsigned>(std::countr_zero(escapes)) : 16;
        high &= (1u << limit) - 1;
        size_t next = i + 16;
        while (high != 0) {
            const auto k = static_cast<unsigned>(std::countr_zero(high));
            const size_t length = sequence_length(s, i + k);
            if (length == 0) {
                return i + k;
            }
            // A sequence may run on into the next sixteen bytes.
            next = std::max(next, i + k + length);
            high &= ~(((1u << length) - 1) << k);
        }
        if (escapes != 0) {
            return i + limit;
        }
        i = next;
    }
    while (i < n) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if (byte < 0x80) {
            if (!verbatim_ascii(byte, ascii_only)) {
                return i;
            }
            ++i;
        } else if (const size_t length = ascii_only ? 0 : sequence_length(s, i)) {
            i += length;
        } else {
            return i;
        }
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
    for (size_t i = verbatim_end(s, 0, ascii_only); i < s.size();
         i = verbatim_end(s, i, ascii_only)) {
        const size_t start = i;
        const auto byte = static_cast<unsigned char>(s[i]);
        char32_t c = byte;
        if (byte < 0x80) {
            ++i;
        } else {
            // Invalid bytes become U+FFFD (with ascii_only, every letter
            // beyond ASCII is escaped).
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
