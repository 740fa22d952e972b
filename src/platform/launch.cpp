#include "platform/launch.h"

namespace hdb::platform {

bool is_safe_start_target(std::string_view target) {
    for (const char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F ||
            std::string_view("\"%^&|<>!").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace hdb::platform
