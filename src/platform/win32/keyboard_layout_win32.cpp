// The active keyboard layout's key for a character.
#include <windows.h>

#include "platform/keyboard_layout.h"

namespace hdb::platform {

std::optional<CharacterKey> character_key(char c) {
    const SHORT scan = VkKeyScanA(c);
    if (scan == -1) {
        return std::nullopt;
    }
    const auto state = static_cast<unsigned>((scan >> 8) & 0xFF);
    return CharacterKey{static_cast<uint16_t>(scan & 0xFF), (state & 1) != 0, (state & 2) != 0,
                        (state & 4) != 0};
}

}  // namespace hdb::platform
