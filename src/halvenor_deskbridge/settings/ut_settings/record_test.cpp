#include <gtest/gtest.h>

#include "settings/modes.h"
#include "settings/settings.h"

namespace hdb::settings {
namespace {

using Keys = std::vector<std::string>;

TEST(SetConnected, AddsRemovesAndMovesTheActiveClient) {
    Settings s;
    struct Step {
        const char* key;
        bool on;
        Keys connected;
        const char* active;
    };
    const Step steps[] = {
        {"claude", true, {"claude"}, "claude"},
        {"chatgpt", true, {"claude", "chatgpt"}, "claude"},
        {"chatgpt", true, {"claude", "chatgpt"}, "claude"},
        {"gemini", false, {"claude", "chatgpt"}, "claude"},
        {"claude", false, {"chatgpt"}, "chatgpt"},
        {"chatgpt", false, {}, ""},
    };
    for (const auto& step : steps) {
        s.set_connected(step.key, step.on);
        EXPECT_EQ(s.connected_ais, step.connected) << step.key << " " << step.on;
        EXPECT_EQ(s.active_ai, step.active) << step.key << " " << step.on;
    }
}

TEST(SetConnected, DisconnectingFromNothingRecordsAnEmptyList) {
    Settings s;
    s.set_connected("claude", false);
    EXPECT_EQ(s.connected_ais, Keys{});
}

TEST(WorkingAi, IsTheActiveClientOnlyWhileItIsConnected) {
    Settings s;
    s.active_ai = "claude";
    EXPECT_EQ(s.working_ai(), "");
    s.connected_ais = Keys{"chatgpt"};
    EXPECT_EQ(s.working_ai(), "");
    s.connected_ais->push_back("claude");
    EXPECT_EQ(s.working_ai(), "claude");
    s.active_ai = "";
    EXPECT_EQ(s.working_ai(), "");
}

TEST(AskMode, FollowsConfirmAndAwayModes) {
    const struct {
        const char* confirm;
        bool away;
        const char* ask;
    } cases[] = {
        {"none", true, "none"}, {"none", false, "none"}, {"risky", true, "chat"},
        {"all", false, "pc"},   {"all", true, "chat"},
    };
    for (const auto& c : cases) {
        Settings s;
        s.confirm_mode = c.confirm;
        s.away_mode = c.away;
        EXPECT_EQ(ask_mode(s), c.ask) << c.confirm << " " << c.away;
    }
}

TEST(SetAskMode, CarriesAskingBeforeEveryActionOver) {
    const struct {
        const char* before;
        const char* mode;
        std::optional<bool> every_action;
        const char* confirm;
        bool away;
    } cases[] = {
        {"all", "chat", std::nullopt, "all", true},
        {"none", "pc", std::nullopt, "risky", false},
        {"risky", "pc", true, "all", false},
        {"all", "none", true, "none", false},
        {"risky", "somewhere", std::nullopt, "risky", false},
    };
    for (const auto& c : cases) {
        Settings s;
        s.confirm_mode = c.before;
        s.away_mode = true;
        set_ask_mode(s, c.mode, c.every_action);
        EXPECT_EQ(s.confirm_mode, c.confirm) << c.before << " " << c.mode;
        EXPECT_EQ(s.away_mode, c.away) << c.before << " " << c.mode;
    }
}

}  // namespace
}  // namespace hdb::settings
