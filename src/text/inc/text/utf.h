// Conversions between UTF-8, UTF-16 and code points, and code-point based
// counting and slicing of UTF-8 text.
//
// Decoding never fails: each maximal invalid subpart of a UTF-8 sequence, and
// each lone UTF-16 surrogate, becomes one U+FFFD, so text built from outside
// input always encodes back to valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hdb::text {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

std::u32string to_u32(std::string_view utf8);
std::u32string to_u32(std::u16string_view utf16);
// Surrogates and values above U+10FFFF are written as U+FFFD.
std::string to_utf8(std::u32string_view code_points);
std::string to_utf8(std::u16string_view utf16);
std::u16string to_utf16(std::string_view utf8);
std::u16string to_utf16(std::u32string_view code_points);
void append_utf8(std::string& out, char32_t code_point);
// Decodes the code point at `pos` and advances past it. An invalid sequence
// gives U+FFFD and advances past its maximal valid prefix (at least one byte).
char32_t decode_utf8(std::string_view utf8, std::size_t& pos);

// The length of the well-formed UTF-8 sequence of a code point outside ASCII
// at `pos`, 0 when none starts there: no overlong forms, no surrogates,
// nothing above U+10FFFF. Inline: text writers run it on every letter.
inline std::size_t well_formed_utf8_length(std::string_view utf8, std::size_t pos) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[pos + k]); };
    const auto within = [](unsigned char b, unsigned char low, unsigned char high) {
        return b >= low && b <= high;
    };
    const std::size_t left = utf8.size() - pos;
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && within(byte(1), 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        return left >= 3 && within(byte(1), low, high) && within(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        return left >= 4 && within(byte(1), low, high) && within(byte(2), 0x80, 0xBF) &&
                       within(byte(3), 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

bool is_valid_utf8(std::string_view text);
// The text with every invalid sequence replaced by U+FFFD.
std::string sanitize_utf8(std::string_view text);

// Number of code points (an invalid sequence counts as its U+FFFD).
std::size_t length(std::string_view utf8);
// Byte offset of code point `index`, or the text's size when it has fewer.
std::size_t byte_offset(std::string_view utf8, std::size_t index);
// `count` code points from code point `pos` on (clamped to the text).
std::string substr(std::string_view utf8, std::size_t pos,
                   std::size_t count = std::string_view::npos);
// The first `max_code_points` code points: cuts a text to a length limit.
std::string cut(std::string_view utf8, std::size_t max_code_points);

}  // namespace hdb::text
