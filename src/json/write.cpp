#include "json/write.h"

#include <emmintrin.h>  // SSE2, present on every x86-64 processor

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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
constexpr const char* short_escape(char32_t c) {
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

// The bytes of sixteen that are always escaped: quote, backslash, and the
// controls below 0x20 (unsigned: a byte is below 0x20 when the smaller of it
// and 0x1F is itself).
__m128i always_escaped(__m128i bytes) {
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                        _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes));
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
    const __m128i del = _mm_set1_epi8(0x7F);
    size_t i = from;
    while (i + 16 <= n) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        __m128i escaped = always_escaped(bytes);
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

// String escaping code point by code point, for ascii_only and for text
// with ill-formed bytes. Text that needs no escaping is copied in runs;
// ill-formed bytes become U+FFFD.
void append_string_by_code_point(std::string& out, std::string_view s, bool ascii_only) {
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

// The fast path for text that is well-formed UTF-8, nearly all text: what
// the program makes and what it converts from UTF-16. It is taken in
// blocks of 64 bytes, each described by masks of one bit a byte, which both
// prove the text well-formed and show its escapes; and in chunks of 64
// blocks, each classified first and then written in one go through a
// pointer, so that a text of letters with marks and a few escapes costs
// neither a restart of the scan nor a string append per escape.
constexpr size_t kBlock = 64;
constexpr size_t kChunk = 64 * kBlock;  // its masks and its output stay in the L1 cache

// The bytes of one block, a bit each (bit k: byte k).
struct BlockMasks {
    uint64_t escapes = 0;       // quote, backslash, controls
    uint64_t continuation = 0;  // 0x80-0xBF
    uint64_t lead = 0;          // from 0xC0: followed by at least one continuation byte
    uint64_t from_e0 = 0;       // at least two
    uint64_t from_f0 = 0;       // three (F8 up is refused as rare)
    // Leads with limits of their own, told by a coarse mask: C0, C1, E0,
    // ED, and F0 up as a whole (F0 overlong below a second byte of 90, F4
    // above U+10FFFF from 90, F5 up never).
    uint64_t rare = 0;
};

// A block as four sixteen-byte lanes, kept apart (not an array) so that
// they stay in registers.
struct Lanes {
    explicit Lanes(const char* block)
        : l0(load(block)), l1(load(block + 16)), l2(load(block + 32)), l3(load(block + 48)) {}

    static __m128i load(const char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }

    __m128i l0, l1, l2, l3;
};

// The 64 bits of `test` over a block's lanes.
template <class Test>
uint64_t block_mask(const Lanes& lanes, Test test) {
    const auto bits = [&](__m128i lane, int k) {
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(test(lane))))
               << (16 * k);
    };
    return bits(lanes.l0, 0) | bits(lanes.l1, 1) | bits(lanes.l2, 2) | bits(lanes.l3, 3);
}

// Whether `test` holds for any byte of a block: one mask for the four lanes.
template <class Test>
bool any_byte(const Lanes& lanes, Test test) {
    const __m128i all = _mm_or_si128(_mm_or_si128(test(lanes.l0), test(lanes.l1)),
                                     _mm_or_si128(test(lanes.l2), test(lanes.l3)));
    return _mm_movemask_epi8(all) != 0;
}

// The number of bits set: std::popcount is a library call where the
// processor's instruction cannot be assumed.
size_t count_bits(uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555;
    bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<size_t>((bits * 0x0101010101010101) >> 56);
}

// Leads with limits of their own: C0 and C1 (always overlong), E0
// (overlong below a second byte of A0), ED (surrogates from A0); F0 up are
// told by their own mask.
__m128i rare_below_f0(__m128i b) {
    const __m128i c0_c1 = _mm_cmpeq_epi8(_mm_and_si128(b, _mm_set1_epi8(static_cast<char>(0xFE))),
                                         _mm_set1_epi8(static_cast<char>(0xC0)));
    const __m128i e0 = _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(0xE0)));
    const __m128i ed = _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(0xED)));
    return _mm_or_si128(c0_c1, _mm_or_si128(e0, ed));
}

BlockMasks classify_block(const char* block) {
    const Lanes lanes(block);
    BlockMasks m;
    // Most blocks of most texts are ASCII with nothing to escape: one test
    // tells them (a byte from 0x80 up has its top bit set).
    if (!any_byte(lanes, [](__m128i b) { return _mm_or_si128(b, always_escaped(b)); })) {
        return m;
    }
    m.escapes = block_mask(lanes, [](__m128i b) { return always_escaped(b); });
    const uint64_t high = block_mask(lanes, [](__m128i b) { return b; });
    if (high == 0) {
        return m;
    }
    // Signed, the bytes from 0x80 up are the negative ones: 0x80-0xBF lie
    // below -64 (0xC0), and a byte from 0xE0 (0xF0) up is above -33 (-17).
    m.continuation =
        block_mask(lanes, [](__m128i b) { return _mm_cmplt_epi8(b, _mm_set1_epi8(-64)); });
    m.lead = high & ~m.continuation;
    m.from_e0 =
        high & block_mask(lanes, [](__m128i b) { return _mm_cmpgt_epi8(b, _mm_set1_epi8(-33)); });
    m.from_f0 =
        high & block_mask(lanes, [](__m128i b) { return _mm_cmpgt_epi8(b, _mm_set1_epi8(-17)); });
    m.rare = m.from_f0;
    if (any_byte(lanes, rare_below_f0)) {
        m.rare |= block_mask(lanes, rare_below_f0);
    }
    return m;
}

// Proves, block after block, that a text is well-formed UTF-8, accepting
// exactly what text::well_formed_utf8_length accepts: each lead byte is
// followed by as many continuation bytes as it announces, each continuation
// byte is announced, and the rare leads meet their limits. The announcements
// of a block's last leads are carried into the next block.
class Utf8Proof {
  public:
    explicit Utf8Proof(std::string_view text) : text_(text) {}

    // Whether the text stays well-formed through the block at `at`.
    bool holds(const BlockMasks& m, size_t at) {
        const uint64_t announced = (m.lead << 1) | (m.from_e0 << 2) | (m.from_f0 << 3) | carried_;
        carried_ = (m.lead >> 63) | (m.from_e0 >> 62) | (m.from_f0 >> 61);
        if (announced != m.continuation) {
            return false;
        }
        for (uint64_t rare = m.rare; rare != 0; rare &= rare - 1) {
            if (text::well_formed_utf8_length(
                    text_, at + static_cast<size_t>(std::countr_zero(rare))) == 0) {
                return false;
            }
        }
        return true;
    }

    // Whether no sequence was cut short by the text's end.
    bool complete() const { return carried_ == 0; }

  private:
    std::string_view text_;
    uint64_t carried_ = 0;
};

// The escapes of the bytes always escaped, as fixed-size records so that
// each is written with one eight-byte move.
struct Escape {
    std::array<char, 8> text{};
    size_t length = 0;
};

constexpr auto kEscapes = [] {
    std::array<Escape, '\\' + 1> table{};
    for (char32_t c = 0; c < table.size(); ++c) {
        Escape& e = table[c];
        if (const char* escape = short_escape(c)) {
            e = {{escape[0], escape[1]}, 2};
        } else if (c < 0x20) {
            e = {{'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]}, 6};
        }
    }
    return table;
}();

// Writes well-formed text with its escapes through a pointer. The bytes
// between two escapes are written when the second is, so that text with
// none (Base64) is copied once, at its end, in one piece.
class EscapeWriter {
  public:
    EscapeWriter(std::string& out, std::string_view s) : out_(out), s_(s) {}

    // Writes the escapes of the chunk from `chunk` on, given by its blocks'
    // masks, and the text before them. The text left from earlier chunks is
    // appended as it is; for the chunk's own the string grows once by the
    // room the longest escapes and the copies' overreach could need, and is
    // cut back to what was written.
    void write_chunk(size_t chunk, const uint64_t* escapes, size_t blocks, size_t count) {
        if (count == 0) {
            return;
        }
        out_.append(s_, pending_, chunk - pending_);
        pending_ = chunk;
        const size_t start = out_.size();
        const size_t end = std::min(chunk + blocks * kBlock, s_.size());
        out_.resize(start + (end - chunk) + kGrowth * count + kReach);
        char* to = out_.data() + start;
        for (size_t block = 0; block < blocks; ++block) {
            for (uint64_t mask = escapes[block]; mask != 0; mask &= mask - 1) {
                const size_t at =
                    chunk + block * kBlock + static_cast<size_t>(std::countr_zero(mask));
                to = copy_run(to, at);
                const Escape& escape = kEscapes[static_cast<unsigned char>(s_[at])];
                std::memcpy(to, escape.text.data(), escape.text.size());
                to += escape.length;
                pending_ = at + 1;
            }
        }
        out_.resize(static_cast<size_t>(to - out_.data()));
    }

    // Writes the text after the last escape.
    void finish() { out_.append(s_, pending_); }

  private:
    static constexpr size_t kGrowth = 5;     // \u00XX in place of one byte
    static constexpr size_t kShortRun = 64;  // copied without a call
    static constexpr size_t kReach = 32;     // what a copy may write past its end

    // Copies the text from pending_ to `end` to `to`. The short runs between
    // escapes close together, the usual ones, are moved sixteen bytes at a
    // time, at least two of them, which may read and write up to 32 bytes
    // past the run; the others take a memcpy call, whose cost would be most
    // of a short run's.
    char* copy_run(char* to, size_t end) {
        const size_t length = end - pending_;
        const char* from = s_.data() + pending_;
        if (length <= kShortRun && pending_ + kShortRun <= s_.size()) {
            const auto move = [&](size_t k) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
            };
            move(0);
            move(16);
            for (size_t k = 32; k < length; k += 16) {
                move(k);
            }
        } else {
            std::memcpy(to, from, length);
        }
        return to + length;
    }

    std::string& out_;
    std::string_view s_;
    size_t pending_ = 0;  // where the text not yet written begins
};

// Writes `s` (without its quotes) when it is well-formed UTF-8; false when
// it is not, `out` then holding part of it.
bool append_well_formed(std::string& out, std::string_view s) {
    Utf8Proof proof(s);
    EscapeWriter writer(out, s);
    std::array<uint64_t, kChunk / kBlock> escapes;
    for (size_t chunk = 0; chunk < s.size(); chunk += kChunk) {
        size_t blocks = 0, count = 0;
        for (size_t at = chunk; at < s.size() && at < chunk + kChunk; at += kBlock) {
            // The last block is read from a copy padded with spaces, which
            // need no escape and end no sequence.
            std::array<char, kBlock> padded;
            const char* bytes = s.data() + at;
            if (s.size() - at < kBlock) {
                padded.fill(' ');
                std::memcpy(padded.data(), bytes, s.size() - at);
                bytes = padded.data();
            }
            const BlockMasks m = classify_block(bytes);
            if (!proof.holds(m, at)) {
                return false;
            }
            escapes[blocks++] = m.escapes;
            if (m.escapes != 0) {
                count += count_bits(m.escapes);
            }
        }
        writer.write_chunk(chunk, escapes.data(), blocks, count);
    }
    if (!proof.complete()) {
        return false;
    }
    writer.finish();
    return true;
}

// String escaping: the short escapes, other controls as \u00XX, and with
// ascii_only everything outside printable ASCII as \uXXXX. Well-formed text
// goes the fast way; text with ill-formed bytes anywhere is written wholly
// by code point, which turns them into U+FFFD.
void append_string(std::string& out, std::string_view s, bool ascii_only) {
    const size_t start = out.size();
    if (!ascii_only) {
        out += '"';
        if (append_well_formed(out, s)) {
            out += '"';
            return;
        }
        out.resize(start);
    }
    append_string_by_code_point(out, s, ascii_only);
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
