#include <gtest/gtest.h>

#include "screen/find_text.h"
#include "screen_sim.h"
#include "uia/readers.h"

namespace hdb::server::test {
namespace {

// Three lines that hold "lưu"; the second is the target alone.
const char* kLines = R"([
  {"text": "Lưu tệp mới", "box": [110, 110, 110, 14]},
  {"text": "Lưu", "box": [110, 200, 30, 14]},
  {"text": "Đã lưu xong", "box": [110, 300, 110, 14]},
  {"text": "Mở", "box": [110, 400, 20, 14]}])";

// The last point where a left button went down.
platform::Point last_press() {
    platform::Point at{-1, -1};
    platform::Point pointer;
    for (const auto& e : sim::journal()) {
        const auto kind = e.find("effect")->as_string();
        if (kind == "pointer_move") {
            pointer = platform::Point{static_cast<int>(e.find("x")->as_int()),
                                      static_cast<int>(e.find("y")->as_int())};
        } else if (kind == "button" && e.find("down")->as_bool()) {
            at = pointer;
        }
    }
    return at;
}

class FindText : public ScreenSim {
  protected:
    void SetUp() override {
        ScreenSim::SetUp();
        load(notepad_scene(kLines));
        auto h = inputs::hooks();
        h.sleep = [](double) {};  // the gestures' pauses
        quick_ = std::make_unique<inputs::ScopedHooks>(h);
    }
    std::unique_ptr<inputs::ScopedHooks> quick_;
};

TEST_F(FindText, TheTargetAloneComesFirstThenReadingOrder) {
    EXPECT_EQ(click_text("luu"),
              "Đã click vào \"Lưu\" tại (25, 107) (có 3 chỗ khớp, đã chọn chỗ thứ 1).");
    EXPECT_EQ(last_press(), (platform::Point{125, 207}));
    EXPECT_EQ(click_text("LƯU", 3),
              "Đã click vào \"Đã lưu xong\" tại (65, 207) (có 3 chỗ khớp, đã chọn chỗ thứ 3).");
    // "mới" holds "mo" too; the line of the target alone comes first.
    EXPECT_EQ(click_text("mở"),
              "Đã click vào \"Mở\" tại (20, 307) (có 2 chỗ khớp, đã chọn chỗ thứ 1).");
}

TEST_F(FindText, ArgumentsAreCheckedBeforeAnyReading) {
    EXPECT_EQ(refusal([] { click_text("  "); }), "Chữ cần tìm đang trống.");
    EXPECT_EQ(refusal([] { click_text("a", 0, "left", 4); }),
              "clicks phải từ 1 đến 3 (1 = click, 2 = đúp, 3 = ba lần).");
    EXPECT_EQ(refusal([] { click_text("a", 0); }),
              "occurrence phải từ 1 trở lên (1 = chỗ khớp đầu tiên).");
    EXPECT_EQ(current_view().img_w, 0);
    EXPECT_EQ(refusal([] { click_text("luu", 4); }),
              "\"luu\" xuất hiện 3 lần; occurrence phải từ 1 đến 3.");
}

TEST_F(FindText, NothingFoundAfterTheRetryWindow) {
    const double start = clock_.wall();
    EXPECT_EQ(refusal([] { click_text("Lưu tệp cũ"); }),
              "Không tìm thấy \"Lưu tệp cũ\" trên cửa sổ 'Untitled - Notepad'. Chữ gần giống: "
              "\"Lưu tệp mới\"; \"Lưu\"");
    EXPECT_GE(clock_.wall() - start, 2.0);
    EXPECT_EQ(last_press(), (platform::Point{-1, -1}));
}

TEST_F(FindText, ALabelOverADeleteButtonIsStillADelete) {
    // The text label lies over the button: its type is no command, so the
    // strict rule decides, and an exact delete name asks the user. The UI
    // Automation worker keeps its time limits on the real clock.
    platform::ScopedClock real(platform::real_clock());
    load(notepad_scene(R"([{"text": "Xoá", "box": [300, 500, 40, 14]}])",
                       R"([{"name": "Xoá", "type": 50000, "rect": [290, 495, 350, 520]},
                           {"name": "Xoá", "type": 50020, "rect": [300, 500, 340, 514]}])"));
    ASSERT_EQ(uia::target_at(320, 507), std::make_pair(std::string("Xoá"), 50020));
    const std::string msg = refusal([] { click_text("xoá"); });
    EXPECT_NE(msg.find("TỪ CHỐI"), std::string::npos) << msg;
    ASSERT_EQ(sim::journal("dialog").size(), 1u);
    EXPECT_NE(sim::journal("dialog")[0].find("text")->as_string().find("XOÁ: "), std::string::npos);
    EXPECT_EQ(last_press(), (platform::Point{-1, -1}));
}

TEST_F(FindText, WaitForTextPresentOrGone) {
    EXPECT_EQ(wait_for_text("đã lưu"),
              "Đã thấy \"Đã lưu xong\" tại (65, 207) trên cửa sổ 'Untitled - Notepad'.");
    EXPECT_EQ(wait_for_text("Không có", 5, true),
              "\"Không có\" đã biến mất khỏi cửa sổ 'Untitled - Notepad'.");
    EXPECT_EQ(refusal([] { wait_for_text("Mở", 0, true); }),
              "Hết 1 giây mà \"Mở\" vẫn còn trên cửa sổ 'Untitled - Notepad'.");
    EXPECT_EQ(refusal([] { wait_for_text("Khác", 2.5); }),
              "Hết 2.5 giây mà \"Khác\" chưa xuất hiện trên cửa sổ 'Untitled - Notepad'.");
    const double start = clock_.wall();
    EXPECT_EQ(refusal([] { wait_for_text("Khác", 1000); }),
              "Hết 300 giây mà \"Khác\" chưa xuất hiện trên cửa sổ 'Untitled - Notepad'.");
    EXPECT_GE(clock_.wall() - start, 300.0);
    EXPECT_EQ(refusal([] { wait_for_text(" "); }), "Chữ cần chờ đang trống.");
}

TEST_F(FindText, PlainWaitIsBounded) {
    struct Case {
        double seconds;
        std::string reply;
        double slept;
    };
    for (const Case& c : {Case{0, "Đã chờ 1 giây.", 1}, Case{45, "Đã chờ 30 giây.", 30},
                          Case{-5, "Đã chờ 0 giây.", 0}, Case{0.25, "Đã chờ 0.25 giây.", 0.25}}) {
        const double start = clock_.wall();
        EXPECT_EQ(wait(c.seconds), c.reply);
        EXPECT_DOUBLE_EQ(clock_.wall() - start, c.slept);
    }
    EXPECT_EQ(wait(0, "lưu"),
              "Đã thấy \"Lưu tệp mới\" tại (65, 17) trên cửa sổ 'Untitled - Notepad'.");
}

}  // namespace
}  // namespace hdb::server::test
