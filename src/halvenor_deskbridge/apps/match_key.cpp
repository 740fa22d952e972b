#include "apps/match_key.h"

#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::apps {

std::string match_key(std::string_view text) {
    std::u32string lower = text::to_lower(text::to_u32(text));
    for (char32_t& c : lower) {
        if (c == U'\u0111') {  // đ: not a d with a combining mark, so NFD keeps it
            c = U'd';
        }
    }
    std::string out;
    bool pending_space = false;
    for (char32_t c : text::nfd(lower)) {
        if (text::category(c) == text::Category::Mn) {
            continue;
        }
        if (!text::is_alnum(c)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) {
            out += ' ';
            pending_space = false;
        }
        text::append_utf8(out, c);
    }
    return out;
}

}  // namespace hdb::apps
