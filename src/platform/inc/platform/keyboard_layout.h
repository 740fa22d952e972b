#pragma once
// Which key types a character on the keyboard layout in force (VkKeyScanA).
#include <cstdint>
#include <optional>

namespace hdb::platform {

struct CharacterKey {
    uint16_t vk = 0;  // virtual-key code
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The key and modifiers that type `c` on the active layout; nullopt when no
// key of the layout types it.
std::optional<CharacterKey> character_key(char c);

}  // namespace hdb::platform
