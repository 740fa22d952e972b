#include "text/trim.h"

#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::text {

std::string trim(std::string_view text) {
    // Most texts (an action's name at every call) end in printable ASCII,
    // which is never white space: valid UTF-8 then comes back as it is.
    const auto printable_ascii = [](char c) { return c > 0x20 && c < 0x7F; };
    if (!text.empty() && printable_ascii(text.front()) && printable_ascii(text.back()) &&
        is_valid_utf8(text)) {
        return std::string(text);
    }
    const std::u32string code_points = to_u32(text);
    std::size_t begin = 0, end = code_points.size();
    while (begin < end && is_space(code_points[begin])) {
        ++begin;
    }
    while (end > begin && is_space(code_points[end - 1])) {
        --end;
    }
    return to_utf8(std::u32string_view(code_points).substr(begin, end - begin));
}

std::vector<std::string> split_whitespace(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char32_t c : to_u32(text)) {
        if (!is_space(c)) {
            append_utf8(piece, c);
        } else if (!piece.empty()) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    std::size_t size = pieces.empty() ? 0 : separator.size() * (pieces.size() - 1);
    for (const std::string& piece : pieces) {
        size += piece.size();
    }
    out.reserve(size);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += pieces[i];
    }
    return out;
}

std::string to_lower(std::string_view text) {
    return to_utf8(to_lower(to_u32(text)));
}

std::string lf_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace hdb::text
