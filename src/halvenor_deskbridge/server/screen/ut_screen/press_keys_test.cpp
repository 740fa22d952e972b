#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/action_log.h"
#include "input_sim.h"
#include "inputs/keys.h"
#include "screen/input_actions.h"

namespace hdb::server::test {
namespace {

class PressKeysTest : public InputSim {
  protected:
    void SetUp() override {
        InputSim::SetUp();
        std::filesystem::remove(log_path());
    }
    static std::string log_path() { return settings::home_dir() + "/actions.log"; }
    static std::string log_text() {
        std::ifstream in(log_path());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(PressKeysTest, BlockedChordsAreRefusedAndLoggedBeforeTheGate) {
    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{" Del", "ALT", "ctrlleft"}, {"winright", "l"}}) {
        std::string names;
        for (const auto& k : keys) {
            names += (names.empty() ? "" : "+") + inputs::key_name(k);
        }
        EXPECT_EQ(refusal([&] { press_keys(keys); }),
                  "Tổ hợp phím " + names + " bị chặn vì lý do an toàn.");
    }
    EXPECT_NE(
        log_text().find(
            R"("action": "press_keys", "keys": ["delete", "alt", "ctrlleft"], "result": "blocked")"),
        std::string::npos)
        << log_text();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sim::keys_sent().empty());
}

TEST_F(PressKeysTest, TheRunKeyNeedsFullAccessWhateverSideIsNamed) {
    EXPECT_EQ(refusal([] {
                  press_keys({"winleft", "r"});
              }),
              "Phím winleft+r (mở Run / menu hệ thống): cần Toàn quyền");
    EXPECT_EQ(refusal([] {
                  press_keys({"win", "x"});
              }),
              "Phím win+x (mở Run / menu hệ thống): cần Toàn quyền");
    EXPECT_TRUE(sim::keys_sent().empty());
    settings::Settings s = settings::Settings::load();
    s.full_access = true;
    s.save();
    EXPECT_EQ(press_keys({"winleft", "r"}), "Đã bấm winleft+r.");
    EXPECT_TRUE(guarded.risky);
}

// Pressed with other keys, a forbidden chord still goes down.
TEST_F(PressKeysTest, AChordThatHoldsAForbiddenOneIsRefused) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"ctrl", "alt", "delete", "a"}, "Tổ hợp phím ctrl+alt+delete+a bị chặn vì lý do an toàn."},
        {{"a", "winright", "l"}, "Tổ hợp phím a+winright+l bị chặn vì lý do an toàn."},
        {{"win", "r", "a"}, "Phím win+r+a (mở Run / menu hệ thống): cần Toàn quyền"},
        {{"win", "x", "shift"}, "Phím win+x+shift (mở Run / menu hệ thống): cần Toàn quyền"},
    };
    for (const auto& [keys, text] : cases) {
        EXPECT_EQ(refusal([&] { press_keys(keys); }), text);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sim::keys_sent().empty());
    // Asked as risky or deleting the same way.
    file_window = true;
    press_keys({"shift", "delete", "down"});
    EXPECT_TRUE(guarded.risky);
    EXPECT_TRUE(guarded.deleting);
}

TEST_F(PressKeysTest, NamesOutsideTheTableAreListedInOrder) {
    EXPECT_EQ(refusal([] {
                  press_keys({"ctrl", "foo", "foo"});
              }),
              "Không nhận ra phím: ['foo', 'foo']");
    EXPECT_EQ(refusal([] { press_keys({"   "}); }), "Không nhận ra phím: ['']");
    EXPECT_EQ(refusal([] { press_keys({}); }), "Chưa có phím nào để bấm.");
    EXPECT_EQ(calls, (std::vector<std::string>{"focus", "focus"}));
}

TEST_F(PressKeysTest, BackspaceWithRepeat) {
    EXPECT_EQ(press_keys({"BackSpace"}, 250), "Đã bấm backspace 100 lần.");
    EXPECT_EQ(guarded.description, "Bấm phím backspace x100");
    EXPECT_EQ(sim::keys_sent().size(), 200u);
    EXPECT_EQ(calls, (std::vector<std::string>{"focus", "guard", "work_focus", "allowed"}));
    EXPECT_EQ(policy.keys, (std::vector<std::string>{"backspace"}));
    EXPECT_EQ(press_keys({"tab"}, -4), "Đã bấm tab.");
    EXPECT_EQ(guarded.description, "Bấm phím tab");
}

TEST_F(PressKeysTest, RiskAndDeletingFollowTheChordAndTheWindow) {
    struct Case {
        std::vector<std::string> keys;
        bool file_window;
        bool risky;
        bool deleting;
    };
    const Case cases[] = {
        {{"alt", "f4"}, false, true, false}, {{"delete"}, false, false, false},
        {{"delete"}, true, false, true},     {{"shiftleft", "delete"}, true, true, true},
        {{"ctrl", "d"}, true, false, true},  {{"ctrl", "c"}, true, false, false},
    };
    for (const auto& c : cases) {
        file_window = c.file_window;
        press_keys(c.keys);
        EXPECT_EQ(guarded.risky, c.risky) << guarded.description;
        EXPECT_EQ(guarded.deleting, c.deleting) << guarded.description;
    }
}

TEST_F(PressKeysTest, AChordIsHeldTogetherAndPressedAsGiven) {
    EXPECT_EQ(press_keys({"ctrlleft", "a"}, 2), "Đã bấm ctrlleft+a 2 lần.");
    EXPECT_EQ(sim::keys_sent(), (std::vector<std::pair<int64_t, bool>>{{0xA2, true},
                                                                       {0x41, true},
                                                                       {0x41, false},
                                                                       {0xA2, false},
                                                                       {0xA2, true},
                                                                       {0x41, true},
                                                                       {0x41, false},
                                                                       {0xA2, false}}));
}

}  // namespace
}  // namespace hdb::server::test
