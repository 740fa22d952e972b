#include "desk/safe_text.h"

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

}  // namespace hdb::server
