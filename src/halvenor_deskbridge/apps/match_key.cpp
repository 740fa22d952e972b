#include "apps/match_key.h"

#include <optional>
#include <utility>
#include <vector>

#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::apps {

namespace {

// Marks, in a code point's part of the key, a character that is neither a
// letter nor a digit.
constexpr char32_t kSeparator = U' ';
// Code points below this have their part of the key worked out once.
constexpr char32_t kTableEnd = 0x3000;
// Capital sigma: its lower case depends on its neighbours (final sigma), so
// a text that holds one is keyed as a whole.
constexpr char32_t kCapitalSigma = U'\u03A3';

// Lower case with "đ" made "d", decomposed, combining marks dropped; every
// character that is not a letter or digit written as kSeparator, in UTF-8.
std::string folded(std::u32string_view text) {
    std::u32string lower = text::to_lower(text);
    for (char32_t& c : lower) {
        if (c == U'\u0111') {  // đ: not a d with a combining mark, so NFD keeps it
            c = U'd';
        }
    }
    std::string out;
    for (char32_t c : text::nfd(lower)) {
        if (text::category(c) == text::Category::Mn) {
            continue;
        }
        text::append_utf8(out, text::is_alnum(c) ? c : kSeparator);
    }
    return out;
}

// A code point's part of the key: a separator, or text without one (most
// parts), or a mix.
struct Part {
    std::string text;
    bool separator = false;  // the whole part is one separator
    bool plain = false;      // no separator in it
};

// Casing and decomposition act on each character alone (final sigma
// aside), and reordering never moves a mark across a letter, so a text's
// key is made of its characters' parts.
const std::vector<Part>& parts() {
    static const std::vector<Part> table = [] {
        std::vector<Part> t(kTableEnd);
        for (char32_t c = 0; c < kTableEnd; ++c) {
            Part& part = t[c];
            part.text = folded(std::u32string_view(&c, 1));
            part.separator = part.text == std::string(1, static_cast<char>(kSeparator));
            part.plain = part.text.find(static_cast<char>(kSeparator)) == std::string::npos;
        }
        return t;
    }();
    return table;
}

// The code point that starts at `at` in well-formed UTF-8, with its length;
// nothing for a malformed sequence.
std::optional<std::pair<char32_t, size_t>> decode(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        return std::pair<char32_t, size_t>{lead, 1};
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::pair<char32_t, size_t>{c, length};
}

// Appends parts, one blank for each run of separators between words.
class KeyWriter {
  public:
    explicit KeyWriter(size_t size) { out_.reserve(size); }
    void add(const Part& part) {
        if (part.separator) {
            pending_space_ = !out_.empty();
        } else if (part.plain) {
            if (!part.text.empty()) {
                space();
                out_ += part.text;
            }
        } else {
            add(part.text);
        }
    }
    void add(std::string_view text) {
        for (char c : text) {
            if (c == static_cast<char>(kSeparator)) {
                pending_space_ = !out_.empty();
            } else {
                space();
                out_ += c;
            }
        }
    }
    std::string take() { return std::move(out_); }

  private:
    void space() {
        if (pending_space_) {
            out_ += ' ';
            pending_space_ = false;
        }
    }
    std::string out_;
    bool pending_space_ = false;
};

}  // namespace

std::string match_key(std::string_view text) {
    const std::vector<Part>& table = parts();
    KeyWriter key(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto point = decode(text, at);
        if (!point || point->first == kCapitalSigma) {
            // Malformed text as the decoder reads it, and final sigma, from
            // the whole text.
            KeyWriter whole(text.size());
            whole.add(folded(text::to_u32(text)));
            return whole.take();
        }
        const auto [c, length] = *point;
        if (c < kTableEnd) {
            key.add(table[c]);
        } else {
            key.add(folded(std::u32string_view(&c, 1)));
        }
        at += length;
    }
    return key.take();
}

}  // namespace hdb::apps
