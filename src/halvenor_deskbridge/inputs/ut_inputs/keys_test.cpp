#include "inputs/keys.h"

#include <gtest/gtest.h>

#include <set>

#include "inputs/keyboard.h"

namespace hdb::inputs {
namespace {

TEST(KeyNames, TheTableHas194DistinctNames) {
    std::set<std::string> names;
    for (const NamedKey& key : kNamedKeys) {
        names.emplace(key.name);
    }
    for (int c = 0; c < 128; ++c) {
        const std::string one(1, static_cast<char>(c));
        if (is_key_name(one)) {
            names.insert(one);
        }
    }
    EXPECT_EQ(names.size(), 194u);
    EXPECT_FALSE(names.contains(""));
    EXPECT_TRUE(is_key_name("f24"));
    EXPECT_FALSE(is_key_name("f25"));
    EXPECT_FALSE(is_key_name("A"));
    EXPECT_TRUE(is_key_name("\t"));
}

TEST(KeyNames, NormalisedAsTheAiWritesThem) {
    const std::pair<std::string, std::string> cases[] = {
        {" Control ", "ctrl"},  {"SHIFT", "shift"},    {"opt", "alt"},
        {"Option", "alt"},      {"cmd", "command"},    {"\xE2\x8C\x98", "command"},
        {"Esc", "escape"},      {"del", "delete"},     {"Return", "enter"},
        {"super", "win"},       {"ArrowLeft", "left"}, {"  ", ""},
        {"WinLeft", "winleft"},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(key_name(given), expected) << given;
    }
}

TEST(KeyNames, SidesFoldToThePlainKeyForChords) {
    const std::pair<std::string, std::string> cases[] = {
        {"winleft", "win"},    {"winright", "win"}, {"shiftleft", "shift"},
        {"ctrlright", "ctrl"}, {"altleft", "alt"},  {"optionright", "alt"},
        {"left", "left"},      {"shift", "shift"},  {"winx", "winx"},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(fold_side(given), expected) << given;
    }
    EXPECT_EQ(chord_of({"winleft", "r"}), (Chord{"win", "r"}));
    EXPECT_EQ(chord_of({"shiftright", "delete", "shift"}), (Chord{"shift", "delete"}));
}

TEST(VirtualKeys, NamesStandForWindowsKeys) {
    const std::pair<std::string, int> cases[] = {
        {"f5", 0x74},    {"f24", 0x87},   {"num3", 0x63},        {"backspace", 0x08},
        {"pgdn", 0x22},  {"win", 0x5B},   {"winright", 0x5C},    {"browserback", 0xA6},
        {"a", 0x41},     {"1", 0x31},     {"\n", 0x0D},          {"\t", 0x09},
        {"space", 0x20}, {"enter", 0x0D}, {"printscreen", 0x2C}, {"playpause", 0xB3},
    };
    for (const auto& [name, vk] : cases) {
        const auto key = virtual_key(name);
        ASSERT_TRUE(key.has_value()) << name;
        EXPECT_EQ(key->vk, vk) << name;
    }
    for (const char* none : {"command", "option", "fn", "yen", "\r", "foo", "A"}) {
        EXPECT_FALSE(virtual_key(none).has_value()) << none;
    }
    EXPECT_TRUE(virtual_key("?")->shift);
    EXPECT_TRUE(virtual_key("~")->shift);
    EXPECT_FALSE(virtual_key("/")->shift);
}

}  // namespace
}  // namespace hdb::inputs
