#include <gtest/gtest.h>

#include "gate/run.h"
#include "input_sim.h"
#include "inputs/keyboard.h"
#include "inputs/mouse.h"
#include "screen/input_actions.h"

namespace hdb::server::test {
namespace {

using ClickTest = InputSim;

// The button events journaled so far, as "left down", "left up", ...
std::vector<std::string> buttons() {
    std::vector<std::string> out;
    for (const auto& e : sim::journal("button")) {
        out.push_back(e.find("button")->as_string() +
                      (e.find("down")->as_bool() ? " down" : " up"));
    }
    return out;
}

TEST_F(ClickTest, RefusalsComeBeforeAnythingElse) {
    const std::string clicks_text = "clicks phải từ 1 đến 3 (1 = click, 2 = đúp, 3 = ba lần).";
    EXPECT_EQ(refusal([] { click(10, 10, "none", 0); }), clicks_text);
    EXPECT_EQ(refusal([] { click(10, 10, "left", -2); }), clicks_text);
    EXPECT_EQ(refusal([] {
                  click(10, 10, "left", 1, {"ctrl", "Foo", "hyper"});
              }),
              "Không nhận ra phím giữ kèm: ['foo', 'hyper']");
    // The point is mapped before the key names are judged.
    EXPECT_NE(refusal([] { click(1281, 10, "left", 1, {"foo"}); }).find("ngoài"),
              std::string::npos);
    reset_view();
    EXPECT_EQ(refusal([] { click(10, 10); }),
              "Hãy gọi read_screen_text hoặc screenshot trước để biết toạ độ trên màn hình.");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sim::journal().empty());
}

// Held keys go down together before the click: holding win + r opens the Run box.
TEST_F(ClickTest, HeldKeysThatHoldAForbiddenChordAreRefusedBeforeTheGate) {
    EXPECT_EQ(refusal([] { click(10, 10, "left", 1, {"win", "r"}); }),
              "Phím giữ kèm win+r (mở Run / menu hệ thống): cần Toàn quyền");
    EXPECT_EQ(refusal([] { click(10, 10, "left", 1, {"ctrl", "alt", "Del", "shift"}); }),
              "Tổ hợp phím ctrl+alt+delete+shift bị chặn vì lý do an toàn.");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sim::journal("key").empty());
    EXPECT_TRUE(sim::journal("button").empty());
}

TEST_F(ClickTest, ClicksThroughTheGateAtTheMappedPoint) {
    EXPECT_EQ(click(100, 200, "left", 7, {" Control ", "SHIFT"}),
              "Đã click left x3 tại (100, 200).");
    EXPECT_EQ(guarded.action, "click");
    EXPECT_EQ(guarded.description, "Click left x3 tại (100, 200) ctrl+shift");
    EXPECT_FALSE(guarded.deleting);
    EXPECT_EQ(calls, (std::vector<std::string>{"guard", "allowed", "focus_ok"}));
    EXPECT_EQ(policy.point, (platform::Point{150, 300}));
    // Held down before the click, they reach the window in front first.
    EXPECT_EQ(policy.keys, (std::vector<std::string>{"ctrl", "shift"}));
    EXPECT_EQ(buttons().size(), 6u);
    const auto last_move = sim::journal("pointer_move").back();
    EXPECT_EQ(last_move.find("x")->as_int(), 150);
    EXPECT_EQ(last_move.find("y")->as_int(), 300);
    EXPECT_EQ(sim::keys_sent(), (std::vector<std::pair<int64_t, bool>>{
                                    {0x11, true}, {0x10, true}, {0x10, false}, {0x11, false}}));
}

TEST_F(ClickTest, ADeleteButtonUnderALeftClickIsGuardedAsDeleting) {
    under_pointer = {"Xoá", 50000};
    click(100, 100);
    EXPECT_EQ(guarded.description, "Click left x1 tại (100, 100) vào \"Xoá\"");
    EXPECT_TRUE(guarded.deleting);
    EXPECT_EQ(delete_asked->second, 50000);
    EXPECT_EQ(target_asked, std::make_tuple(150, 150, 0.8));
    // The right button asks nothing of UI Automation.
    delete_asked.reset();
    target_asked.reset();
    click(100, 100, "right");
    EXPECT_EQ(guarded.description, "Click right x1 tại (100, 100)");
    EXPECT_EQ(delete_asked->first, "");
    EXPECT_FALSE(target_asked.has_value());
    EXPECT_FALSE(guarded.deleting);
}

TEST_F(ClickTest, ALabelInsideAButtonIsJudgedByTheStrictRule) {
    under_pointer = {"Xoá", 50020};
    click(100, 100);
    EXPECT_EQ(delete_asked->second, std::nullopt);
    EXPECT_TRUE(guarded.deleting);
}

TEST_F(ClickTest, NoneOnlyMovesThePointer) {
    EXPECT_EQ(click(10, 20, "none", 1, {"ctrl"}), "Chuột đã ở (10, 20).");
    EXPECT_EQ(guarded.action, "move_mouse");
    EXPECT_EQ(guarded.description, "Di chuột tới (10, 20)");
    EXPECT_EQ(calls, (std::vector<std::string>{"guard"}));
    EXPECT_TRUE(buttons().empty());
    EXPECT_TRUE(sim::keys_sent().empty());
}

TEST_F(ClickTest, HeldKeysComeUpWhenWindowsRefusesTheClick) {
    auto hooks = inputs::hooks();
    hooks.send = [](uint32_t flags, std::optional<int>, std::optional<int>, int64_t) {
        if ((flags & inputs::kMove) == 0) {
            throw inputs::Refused(inputs::Reason::PointerBlocked);
        }
    };
    inputs::ScopedHooks refusing(hooks);
    EXPECT_NE(refusal<inputs::Refused>([] { click(10, 10, "left", 1, {"ctrl", "alt"}); }), "");
    EXPECT_EQ(sim::keys_sent(), (std::vector<std::pair<int64_t, bool>>{
                                    {0x11, true}, {0x12, true}, {0x12, false}, {0x11, false}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"guard", "allowed"}));
}

TEST_F(ClickTest, TheFailSafeEndsTheClickBeforeThePointerMoves) {
    sim::edit_scene([](sim::Scene& s) { s.cursor = {0, 0}; });
    try {
        click(10, 10, "left", 1, {"ctrl"});
        ADD_FAILURE() << "clicked";
    } catch (const inputs::Refused& refused) {
        EXPECT_EQ(refused.reason(), inputs::Reason::FailSafe);
    }
    EXPECT_TRUE(sim::journal("pointer_move").empty());
    // The action tells the AI why, in its words.
    EXPECT_EQ(refusal<inputs::Refused>([] {
                  run_action(actions::click(),
                             json::Object{{{"x", json::Value(10)},
                                           {"y", json::Value(10)},
                                           {"modifiers", json::Array{json::Value("ctrl")}}}});
              }).rfind("Đã dừng phím an toàn", 0),
              0u);
}

TEST_F(ClickTest, ARefusedGateSendsNothing) {
    for (const char* step : {"guard", "allowed"}) {
        refuse = step;
        EXPECT_EQ(refusal([] { click(10, 10, "left", 1, {"ctrl"}); }), "refused by " + refuse);
    }
    EXPECT_TRUE(sim::journal().empty());
}

}  // namespace
}  // namespace hdb::server::test
