#pragma once
// Key names as the AI writes them and as the keyboard facility knows them.
// Header-only: the safety gate tests chords with the same folding.
#include <algorithm>
#include <array>
#include <cctype>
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
inline constexpr std::array<std::string_view, 122> kNamedKeys{
    "accept",
    "add",
    "alt",
    "altleft",
    "altright",
    "apps",
    "backspace",
    "browserback",
    "browserfavorites",
    "browserforward",
    "browserhome",
    "browserrefresh",
    "browsersearch",
    "browserstop",
    "capslock",
    "clear",
    "convert",
    "ctrl",
    "ctrlleft",
    "ctrlright",
    "decimal",
    "del",
    "delete",
    "divide",
    "down",
    "end",
    "enter",
    "esc",
    "escape",
    "execute",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
    "f13",
    "f14",
    "f15",
    "f16",
    "f17",
    "f18",
    "f19",
    "f20",
    "f21",
    "f22",
    "f23",
    "f24",
    "final",
    "fn",
    "hanguel",
    "hangul",
    "hanja",
    "help",
    "home",
    "insert",
    "junja",
    "kana",
    "kanji",
    "launchapp1",
    "launchapp2",
    "launchmail",
    "launchmediaselect",
    "left",
    "modechange",
    "multiply",
    "nexttrack",
    "nonconvert",
    "num0",
    "num1",
    "num2",
    "num3",
    "num4",
    "num5",
    "num6",
    "num7",
    "num8",
    "num9",
    "numlock",
    "pagedown",
    "pageup",
    "pause",
    "pgdn",
    "pgup",
    "playpause",
    "prevtrack",
    "print",
    "printscreen",
    "prntscrn",
    "prtsc",
    "prtscr",
    "return",
    "right",
    "scrolllock",
    "select",
    "separator",
    "shift",
    "shiftleft",
    "shiftright",
    "sleep",
    "space",
    "stop",
    "subtract",
    "tab",
    "up",
    "volumedown",
    "volumemute",
    "volumeup",
    "win",
    "winleft",
    "winright",
    "yen",
    "command",
    "option",
    "optionleft",
    "optionright",
};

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
           std::find(kNamedKeys.begin(), kNamedKeys.end(), name) != kNamedKeys.end();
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
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> sided{
        {{"alt", "alt"}, {"ctrl", "ctrl"}, {"shift", "shift"}, {"win", "win"}, {"option", "alt"}}};
    for (const auto& [stem, plain] : sided) {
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
