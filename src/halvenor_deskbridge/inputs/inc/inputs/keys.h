#pragma once
// Key names as the AI writes them and as the keyboard facility knows them.
// Header-only: the safety gate tests chords with the same folding.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hdb::inputs {

// Other spellings the AI uses for a key, to the facility's name.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kKeyAliases{{
    {"cmd", "command"},
    {"\xE2\x8C\x98", "command"},  // ⌘
    {"meta", "win"},
    {"super", "win"},
    {"windows", "win"},
    {"opt", "option"},
    {"control", "ctrl"},
    {"return", "enter"},
    {"esc", "escape"},
    {"del", "delete"},
    {"pgup", "pageup"},
    {"pgdn", "pagedown"},
    {"arrowup", "up"},
    {"arrowdown", "down"},
    {"arrowleft", "left"},
    {"arrowright", "right"},
}};

// The named keys of the facility (the single characters are below).
// The named keys (the single characters are below) with the Windows
// virtual key each sends and whether it is an extended key; 0 for a name
// that sends nothing on Windows ("command", "option", "fn", "yen").
struct NamedKey {
    std::string_view name;
    uint16_t vk;
    bool extended;
};

inline constexpr std::array<NamedKey, 122> kNamedKeys{{
    {"accept", 0x1E, false},
    {"add", 0x6B, false},
    {"alt", 0x12, false},
    {"altleft", 0xA4, false},
    {"altright", 0xA5, true},
    {"apps", 0x5D, true},
    {"backspace", 0x08, false},
    {"browserback", 0xA6, true},
    {"browserfavorites", 0xAB, true},
    {"browserforward", 0xA7, true},
    {"browserhome", 0xAC, true},
    {"browserrefresh", 0xA8, true},
    {"browsersearch", 0xAA, true},
    {"browserstop", 0xA9, true},
    {"capslock", 0x14, false},
    {"clear", 0x0C, false},
    {"convert", 0x1C, false},
    {"ctrl", 0x11, false},
    {"ctrlleft", 0xA2, false},
    {"ctrlright", 0xA3, true},
    {"decimal", 0x6E, false},
    {"del", 0x2E, true},
    {"delete", 0x2E, true},
    {"divide", 0x6F, true},
    {"down", 0x28, true},
    {"end", 0x23, true},
    {"enter", 0x0D, false},
    {"esc", 0x1B, false},
    {"escape", 0x1B, false},
    {"execute", 0x2B, false},
    {"f1", 0x70, false},
    {"f2", 0x71, false},
    {"f3", 0x72, false},
    {"f4", 0x73, false},
    {"f5", 0x74, false},
    {"f6", 0x75, false},
    {"f7", 0x76, false},
    {"f8", 0x77, false},
    {"f9", 0x78, false},
    {"f10", 0x79, false},
    {"f11", 0x7A, false},
    {"f12", 0x7B, false},
    {"f13", 0x7C, false},
    {"f14", 0x7D, false},
    {"f15", 0x7E, false},
    {"f16", 0x7F, false},
    {"f17", 0x80, false},
    {"f18", 0x81, false},
    {"f19", 0x82, false},
    {"f20", 0x83, false},
    {"f21", 0x84, false},
    {"f22", 0x85, false},
    {"f23", 0x86, false},
    {"f24", 0x87, false},
    {"final", 0x18, false},
    {"fn", 0, false},
    {"hanguel", 0x15, false},
    {"hangul", 0x15, false},
    {"hanja", 0x19, false},
    {"help", 0x2F, false},
    {"home", 0x24, true},
    {"insert", 0x2D, true},
    {"junja", 0x17, false},
    {"kana", 0x15, false},
    {"kanji", 0x19, false},
    {"launchapp1", 0xB6, true},
    {"launchapp2", 0xB7, true},
    {"launchmail", 0xB4, true},
    {"launchmediaselect", 0xB5, true},
    {"left", 0x25, true},
    {"modechange", 0x1F, false},
    {"multiply", 0x6A, false},
    {"nexttrack", 0xB0, true},
    {"nonconvert", 0x1D, false},
    {"num0", 0x60, false},
    {"num1", 0x61, false},
    {"num2", 0x62, false},
    {"num3", 0x63, false},
    {"num4", 0x64, false},
    {"num5", 0x65, false},
    {"num6", 0x66, false},
    {"num7", 0x67, false},
    {"num8", 0x68, false},
    {"num9", 0x69, false},
    {"numlock", 0x90, true},
    {"pagedown", 0x22, true},
    {"pageup", 0x21, true},
    {"pause", 0x13, false},
    {"pgdn", 0x22, true},
    {"pgup", 0x21, true},
    {"playpause", 0xB3, true},
    {"prevtrack", 0xB1, true},
    {"print", 0x2A, false},
    {"printscreen", 0x2C, true},
    {"prntscrn", 0x2C, true},
    {"prtsc", 0x2C, true},
    {"prtscr", 0x2C, true},
    {"return", 0x0D, false},
    {"right", 0x27, true},
    {"scrolllock", 0x91, false},
    {"select", 0x29, false},
    {"separator", 0x6C, false},
    {"shift", 0x10, false},
    {"shiftleft", 0xA0, false},
    {"shiftright", 0xA1, false},
    {"sleep", 0x5F, false},
    {"space", 0x20, false},
    {"stop", 0xB2, true},
    {"subtract", 0x6D, false},
    {"tab", 0x09, false},
    {"up", 0x26, true},
    {"volumedown", 0xAE, true},
    {"volumemute", 0xAD, true},
    {"volumeup", 0xAF, true},
    {"win", 0x5B, true},
    {"winleft", 0x5B, true},
    {"winright", 0x5C, true},
    {"yen", 0, false},
    {"command", 0, false},
    {"option", 0, false},
    {"optionleft", 0, false},
    {"optionright", 0, false},
}};

// A single character that is a key name: printable ASCII except the capital
// letters, and blank, tab, line feed and carriage return.
inline bool is_key_character(std::string_view name) {
    if (name.size() != 1) {
        return false;
    }
    const char c = name[0];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        return true;
    }
    return c >= '!' && c <= '~' && !(c >= 'A' && c <= 'Z');
}

// Whether the facility knows the name (one of its 194 names).
inline bool is_key_name(std::string_view name) {
    return is_key_character(name) ||
           std::any_of(kNamedKeys.begin(), kNamedKeys.end(),
                       [name](const NamedKey& key) { return key.name == name; });
}

// The key name of `k`: blanks trimmed, lower case, aliases applied, and
// "option" as "alt". Not tested against the key-name table.
inline std::string key_name(std::string_view k) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!k.empty() && blank(k.front())) {
        k.remove_prefix(1);
    }
    while (!k.empty() && blank(k.back())) {
        k.remove_suffix(1);
    }
    std::string name(k);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& [alias, key] : kKeyAliases) {
        if (name == alias) {
            name = key;
            break;
        }
    }
    return name == "option" ? "alt" : name;
}

// The plain key of a side-specific modifier name ("winleft" is "win",
// "shiftright" is "shift", "optionleft" is "alt" like "option"); any other
// name unchanged. Chord tables list plain keys only, so every chord test
// folds first; the keys themselves are pressed and reported as given.
inline std::string fold_side(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kSided{
        {{"alt", "alt"}, {"ctrl", "ctrl"}, {"shift", "shift"}, {"win", "win"}, {"option", "alt"}}};
    for (const auto& [stem, plain] : kSided) {
        if (name.size() > stem.size() && name.substr(0, stem.size()) == stem) {
            const std::string_view side = name.substr(stem.size());
            if (side == "left" || side == "right") {
                return std::string(plain);
            }
        }
    }
    return std::string(name);
}

// A chord as the tables compare it: the set of folded key names of already
// normalised names, so that order and repeats do not count.
using Chord = std::set<std::string>;

inline Chord chord_of(const std::vector<std::string>& normalised) {
    Chord chord;
    for (const auto& name : normalised) {
        chord.insert(fold_side(name));
    }
    return chord;
}

}  // namespace hdb::inputs
