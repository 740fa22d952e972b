// The simulated desktop's keyboard: the US layout, as VkKeyScanA gives it.
#include <string_view>

#include "platform/keyboard_layout.h"

namespace hdb::platform {

namespace {

struct Punctuation {
    char plain;
    char shifted;
    uint16_t vk;
};

// The OEM keys of the US layout: the character without and with Shift.
constexpr Punctuation kPunctuation[] = {
    {';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC},  {'-', '_', 0xBD},
    {'.', '>', 0xBE},  {'/', '?', 0xBF}, {'`', '~', 0xC0},  {'[', '{', 0xDB},
    {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE},
};

// The characters of the digit row with Shift, "1" to "0".
constexpr std::string_view kShiftedDigits = "!@#$%^&*()";

}  // namespace

std::optional<CharacterKey> character_key(char c) {
    if (c >= 'a' && c <= 'z') {
        return CharacterKey{static_cast<uint16_t>(c - 'a' + 'A')};
    }
    if (c >= 'A' && c <= 'Z') {
        return CharacterKey{static_cast<uint16_t>(c), true};
    }
    if (c >= '0' && c <= '9') {
        return CharacterKey{static_cast<uint16_t>(c)};
    }
    if (const auto at = kShiftedDigits.find(c); at != std::string_view::npos) {
        return CharacterKey{static_cast<uint16_t>(at == 9 ? '0' : '1' + at), true};
    }
    for (const auto& p : kPunctuation) {
        if (c == p.plain || c == p.shifted) {
            return CharacterKey{p.vk, c == p.shifted};
        }
    }
    switch (c) {
        case ' ':
            return CharacterKey{0x20};
        case '\t':
            return CharacterKey{0x09};
        case '\n':
        case '\r':
            return CharacterKey{0x0D};
        default:
            return std::nullopt;
    }
}

}  // namespace hdb::platform
