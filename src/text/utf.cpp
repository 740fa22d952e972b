#include "text/utf.h"

#include <cstdint>

namespace hdb::text {
namespace {

bool is_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

bool is_continuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return b >= low && b <= high;
}

char32_t decode_utf16(std::u16string_view s, std::size_t& pos) {
    const char32_t unit = s[pos++];
    if (!is_surrogate(unit)) {
        return unit;
    }
    if (unit <= 0xDBFF && pos < s.size() && s[pos] >= 0xDC00 && s[pos] <= 0xDFFF) {
        const char32_t low = s[pos++];
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    return kReplacementChar;
}

void append_utf16(std::u16string& out, char32_t c) {
    if (is_surrogate(c) || c > 0x10FFFF) {
        c = kReplacementChar;
    }
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

char32_t read_code_point(std::u32string_view s, std::size_t& pos) {
    return s[pos++];
}

void append_code_point(std::u32string& out, char32_t c) {
    out.push_back(c);
}

}  // namespace

char32_t decode_utf8(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return kReplacementChar;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size()) {
            return kReplacementChar;
        }
        const auto b = static_cast<unsigned char>(s[pos]);
        if (i == 0 ? !is_continuation(b, low, high) : !is_continuation(b)) {
            return kReplacementChar;
        }
        value = (value << 6) | (b & 0x3F);
        ++pos;
    }
    return value;
}

void append_utf8(std::string& out, char32_t c) {
    if (is_surrogate(c) || c > 0x10FFFF) {
        c = kReplacementChar;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

// Reads `in` one code point at a time with `decode` and writes each with
// `append`.
template <class Out, class In, class Decode, class Append>
Out transcode(In in, Decode decode, Append append) {
    Out out;
    out.reserve(in.size());
    for (std::size_t pos = 0; pos < in.size();) {
        append(out, decode(in, pos));
    }
    return out;
}

}  // namespace

std::u32string to_u32(std::string_view utf8) {
    return transcode<std::u32string>(utf8, decode_utf8, append_code_point);
}
std::u32string to_u32(std::u16string_view utf16) {
    return transcode<std::u32string>(utf16, decode_utf16, append_code_point);
}
std::string to_utf8(std::u32string_view code_points) {
    return transcode<std::string>(code_points, read_code_point, append_utf8);
}
std::string to_utf8(std::u16string_view utf16) {
    return transcode<std::string>(utf16, decode_utf16, append_utf8);
}
std::u16string to_utf16(std::string_view utf8) {
    return transcode<std::u16string>(utf8, decode_utf8, append_utf16);
}
std::u16string to_utf16(std::u32string_view code_points) {
    return transcode<std::u16string>(code_points, read_code_point, append_utf16);
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else if (const std::size_t length = well_formed_utf8_length(text, pos)) {
            pos += length;
        } else {
            return false;
        }
    }
    return true;
}

std::string sanitize_utf8(std::string_view text) {
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    return transcode<std::string>(text, decode_utf8, append_utf8);
}

std::size_t length(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count) {
        decode_utf8(utf8, pos);
    }
    return count;
}

std::size_t byte_offset(std::string_view utf8, std::size_t index) {
    std::size_t pos = 0;
    for (; index > 0 && pos < utf8.size(); --index) {
        decode_utf8(utf8, pos);
    }
    return pos;
}

std::string substr(std::string_view utf8, std::size_t pos, std::size_t count) {
    const std::size_t begin = byte_offset(utf8, pos);
    const std::string_view rest = utf8.substr(begin);
    return sanitize_utf8(rest.substr(0, byte_offset(rest, count)));
}

std::string cut(std::string_view utf8, std::size_t max_code_points) {
    return substr(utf8, 0, max_code_points);
}

}  // namespace hdb::text
