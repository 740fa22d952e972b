#include <gtest/gtest.h>

#include "input_sim.h"
#include "json/parse.h"
#include "screen/input_actions.h"
#include "screen/view.h"

namespace hdb::server::test {
namespace {

using DragScrollTest = InputSim;

json::Array strokes(const std::string& text) {
    return json::parse(text).as_array();
}

json::Array many_strokes(int count, int points_each) {
    json::Array all;
    for (int s = 0; s < count; ++s) {
        json::Array stroke;
        for (int p = 0; p < points_each; ++p) {
            stroke.emplace_back(json::Array{json::Value(p % 100), json::Value(s)});
        }
        all.emplace_back(std::move(stroke));
    }
    return all;
}

int buttons_down() {
    int n = 0;
    for (const auto& e : sim::journal("button")) {
        n += e.find("down")->as_bool() ? 1 : -1;
    }
    return n;
}

TEST_F(DragScrollTest, BadStrokesAreRefusedBeforeTheGate) {
    const std::pair<json::Array, std::string> cases[] = {
        {strokes("[]"), "Chưa có nét nào để vẽ."},
        {many_strokes(51, 1), "Tối đa 50 nét và 2.000 điểm mỗi lần gọi."},
        {many_strokes(1, 2001), "Tối đa 50 nét và 2.000 điểm mỗi lần gọi."},
        {strokes("[[[1, 1]], [[5]]]"), "Mỗi điểm phải có dạng [x, y]."},
        {strokes("[[[1, 1]], []]"), "Mỗi nét cần ít nhất một điểm [x, y]."},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(refusal([&] { drag(given); }), expected);
    }
    EXPECT_NE(refusal([] { drag(strokes("[[[1, 1], [2, 2]], [[1300, 5]]]")); }).find("ngoài"),
              std::string::npos);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sim::journal().empty());
}

TEST_F(DragScrollTest, FiftyStrokesOfTwoThousandPointsAreAccepted) {
    EXPECT_EQ(drag(many_strokes(50, 40)), "Đã vẽ 50 nét.");
    EXPECT_EQ(guarded.description, "Vẽ 50 nét (2000 điểm)");
}

TEST_F(DragScrollTest, ADotIsDrawnAsTwoPointsAndLoggedAsDraw) {
    EXPECT_EQ(drag(strokes("[[[10, 10, 99]]]"), "right"), "Đã vẽ 1 nét.");
    EXPECT_EQ(guarded.action, "draw");
    EXPECT_EQ(guarded.description, "Vẽ 1 nét (2 điểm)");
    EXPECT_EQ(policy.action, "drag");
    EXPECT_EQ(sim::journal("button").front().find("button")->as_string(), "right");
    const auto last = sim::journal("pointer_move").back();
    EXPECT_EQ(last.find("x")->as_int(), 15);
    EXPECT_EQ(buttons_down(), 0);
}

TEST_F(DragScrollTest, AStopDuringTheSecondStrokeKeepsTheFirstAndReleasesTheButton) {
    stop_at = 3;  // before stroke 1, before stroke 2, then inside stroke 2
    EXPECT_EQ(refusal([] { drag(strokes("[[[0, 0], [10, 0]], [[0, 50], [400, 50]], [[1, 1]]]")); }),
              "STOP");
    EXPECT_EQ(buttons_down(), 0);
    EXPECT_EQ(sim::journal("button").size(), 4u);
}

// The window under a stroke's points and under the wheel takes the input,
// whichever is in front: the policy is asked about those points.
TEST_F(DragScrollTest, ThePolicyJudgesWhereEachStrokePressesAndWhereTheWheelTurns) {
    // Not as a click's point: a scroll over a read-only folder's Delete
    // button presses nothing.
    EXPECT_EQ(scroll(1), "Đã cuộn 1 nấc.");
    EXPECT_EQ(policy.path, (std::vector<platform::Point>{{1000, 900}}));  // where the pointer is
    EXPECT_FALSE(policy.point);
    EXPECT_EQ(scroll(1, 200, 20), "Đã cuộn 1 nấc.");
    EXPECT_EQ(policy.path, (std::vector<platform::Point>{to_screen(Coord(200), Coord(20))}));
    EXPECT_FALSE(policy.point);
    EXPECT_EQ(drag(strokes("[[[0, 0], [10, 0]], [[100, 50], [400, 50]]]")), "Đã vẽ 2 nét.");
    // Every point of every stroke: where the button goes down, on and up.
    ASSERT_EQ(judged.size(), 5u);  // then each stroke again, before it is drawn
    EXPECT_FALSE(judged[2].point);
    EXPECT_EQ(judged[2].path,
              (std::vector<platform::Point>{
                  to_screen(Coord(0), Coord(0)), to_screen(Coord(10), Coord(0)),
                  to_screen(Coord(100), Coord(50)), to_screen(Coord(400), Coord(50))}));
    EXPECT_EQ(policy.action, "drag");
}

// A stroke may move, close or bring forward the window that covers the
// panel under a later stroke's points: each stroke is judged again just
// before it is drawn, and a refusal then draws nothing more.
TEST_F(DragScrollTest, EachStrokeIsJudgedAgainWhereTheWindowsAreThen) {
    refuse_judged_at = 3;  // the panel lies under stroke 2 now
    EXPECT_EQ(refusal([] { drag(strokes("[[[0, 0], [10, 0]], [[100, 50]], [[5, 5]]]")); }),
              "refused by the policy");
    const platform::Point second = to_screen(Coord(100), Coord(50));
    ASSERT_EQ(judged.size(), 3u);
    EXPECT_EQ(judged[0].path.size(), 6u);  // all at once, before anything is drawn
    EXPECT_EQ(judged[2].path, (std::vector<platform::Point>{second, second}));
    EXPECT_EQ(judged[2].action, "drag");
    EXPECT_EQ(sim::journal("button").size(), 2u);  // stroke 1 only
    EXPECT_EQ(buttons_down(), 0);
    // Where a stroke's button comes up it presses what lies there, as a
    // click does: a menu's Delete, a dialog's Save.
    EXPECT_EQ(judged[1].point, to_screen(Coord(10), Coord(0)));
    EXPECT_EQ(judged[2].point, second);
}

TEST_F(DragScrollTest, ScrollClampsAndTurnsTheWheel) {
    EXPECT_EQ(scroll(80), "Đã cuộn 50 nấc.");
    EXPECT_EQ(guarded.description, "Cuộn 50");
    EXPECT_EQ(calls, (std::vector<std::string>{"guard", "allowed"}));
    EXPECT_EQ(sim::journal("wheel").size(), 50u);
    sim::clear_journal();
    EXPECT_EQ(scroll(-3, 100, 100, true), "Đã cuộn -3 nấc.");
    const auto wheel = sim::journal("wheel");
    ASSERT_EQ(wheel.size(), 3u);
    EXPECT_EQ(wheel[0].find("data")->as_int(), -120);
    EXPECT_TRUE(wheel[0].find("horizontal")->as_bool());
    EXPECT_EQ(sim::journal("pointer_move").back().find("x")->as_int(), 150);
    EXPECT_EQ(scroll(0), "Đã cuộn 0 nấc.");
}

TEST_F(DragScrollTest, AScrollThatCannotBeMappedIsRefusedBeforeTheGateLogsIt) {
    EXPECT_EQ(refusal([] { scroll(3, 5, std::nullopt); }),
              "Cần cả x và y (hoặc bỏ cả hai để cuộn ở vị trí chuột hiện tại).");
    EXPECT_NE(refusal([] { scroll(3, 5000, 5); }).find("ngoài"), std::string::npos);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sim::journal().empty());
}

}  // namespace
}  // namespace hdb::server::test
