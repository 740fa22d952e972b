#include "front/batch.h"

#include "front_fixture.h"
#include "json/parse.h"
#include "platform/clock.h"
#ifndef _WIN32
#include "sim/scene.h"
#endif

namespace hdb::server {
namespace {

// Steps of a test desk: click and copy_text succeed, press_keys refuses.
const Action* test_step(std::string_view name) {
    static const std::vector<Action> steps = {
        {"click",
         {required("x", Type::integer()), required("y", Type::integer())},
         [](const Args&) { return text_result("clicked"); }},
        {"copy_text",
         {optional("select_all", Type::boolean(), false)},
         [](const Args&) { return text_result("dòng 1\ndòng 2"); }},
        {"press_keys",
         {required("keys", Type::list_of(Type::text()))},
         [](const Args&) -> Result { throw ToolError("Không được bấm."); }},
    };
    for (const Action& h : steps) {
        if (h.name == name)
            return &h;
    }
    return nullptr;
}

class Batch : public Front {
  protected:
    static std::string run(const char* steps, bool read_after = false) {
        platform::ManualClock clock;
        platform::ScopedClock use(clock);
        try {
            return run_actions(json::parse(steps).as_array(), read_after, test_step);
        } catch (const ToolError& e) {
            return std::string("ToolError: ") + e.what();
        }
    }
};

TEST_F(Batch, ReportsCopiedTextAndStopsAtTheFirstFailure) {
    const struct {
        const char* steps;
        const char* expected;
    } cases[] = {
        {R"([{"action":"click","x":1,"y":2},{"action":"click","x":3,"y":4}])", "Xong 2/2 bước."},
        {R"([{"action":"copy_text"},{"action":"click","x":1,"y":2}])",
         "1. copy_text: dòng 1\ndòng 2\nXong 2/2 bước."},
        {R"([{"action":"click","x":1,"y":2},{"action":"press_keys","keys":"a"},{"action":"click"}])",
         "2. ✖ press_keys: Không được bấm.\nĐã dừng ở bước 2/3."},
        {R"([{"action":"click","x":1}])",
         "1. ✖ click: halvenor_computer click: thiếu tham số bắt buộc 'y'. Tham số dùng được: "
         "x, y.\nĐã dừng ở bước 1/1."},
        {R"([{"action":"click","x":1,"y":2,"read_after":true}])",
         "1. ✖ click: halvenor_computer click: không có tham số 'read_after'. Tham số dùng "
         "được: x, y.\nĐã dừng ở bước 1/1."},
        {R"([{"x":1}])", "1. ✖ action không hợp lệ: None\nĐã dừng ở bước 1/1."},
        {R"([{"action":"screenshot"}])",
         "1. ✖ action không hợp lệ: 'screenshot'\nĐã dừng ở bước 1/1."},
        {R"([{"action":["click"]}])", "1. ✖ action không hợp lệ: ['click']\nĐã dừng ở bước 1/1."},
        {"[]", "ToolError: Danh sách bước đang trống."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.steps), c.expected) << c.steps;
    }
}

TEST_F(Batch, FiftyStepsRunFiftyOneAreRefused) {
    std::string steps = "[";
    for (int i = 0; i < 50; ++i)
        steps += std::string(i ? "," : "") + R"({"action":"copy_text"})";
    EXPECT_TRUE(run((steps + "]").c_str()).ends_with("Xong 50/50 bước."));
    EXPECT_EQ(run((steps + R"(,{"action":"copy_text"}])").c_str()),
              "ToolError: Tối đa 50 bước mỗi lần.");
}

TEST_F(Batch, TheStopComesBeforeEveryOtherTest) {
    settings::set_stopped(true);
    EXPECT_TRUE(call("run_actions", R"({"steps": []})").starts_with("ToolError: ĐÃ DỪNG KHẨN CẤP"));
}

TEST_F(Batch, AFailedReadingAfterTheStepsKeepsTheReport) {
#ifndef _WIN32
    // Wine has no recogniser; the simulated desktop's is switched off.
    sim::edit_scene([](sim::Scene& s) { s.ocr.available = false; });
#endif
    const std::string out = run(R"([{"action":"click","x":1,"y":2}])", true);
#ifndef _WIN32
    sim::reset_scene();
#endif
    EXPECT_TRUE(out.starts_with("Xong 1/1 bước.\nKhông đọc được chữ: ")) << out;
}

TEST_F(Batch, StepsAndArgumentsReachTheRunnerThroughTheTool) {
    EXPECT_EQ(call("run_actions", R"({"steps": [{"action": "move_mouse", "x": 1}]})"),
              connection_line("Hỏi trên máy") +
                  "\n"
                  "1. ✖ move_mouse: halvenor_computer move_mouse: thiếu tham số bắt buộc 'y'. Tham "
                  "số dùng được: x, y.\nĐã dừng ở bước 1/1.");
    EXPECT_EQ(call("run_actions", R"({"steps": [1]})"),
              "ToolError: Tham số 'steps' không hợp lệ ([1]): phải là object {...}.");
}

}  // namespace
}  // namespace hdb::server
