#include "desk/safe_text.h"

#include "text/utf.h"

namespace hdb::server {

std::string safe_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) {
            c = '?';
        }
    }
    return out;
}

std::string first_chars(std::string_view text, size_t count) {
    const std::u32string points = text::to_u32(text);
    return points.size() <= count ? std::string(text)
                                  : text::to_utf8(std::u32string_view(points).substr(0, count));
}

}  // namespace hdb::server
