#include <gtest/gtest.h>

#include "screen_sim.h"

namespace hdb::server::test {
namespace {

// Lines in screen pixels inside the Notepad window at (100, 100).
const char* kLines =
    R"([{"text": "File Edit", "words": [{"text": "File", "box": [110, 105, 30, 14]},
                                                     {"text": "Edit", "box": [150, 105, 30, 14]}]},
                    {"text": "Hello world", "box": [110, 140, 110, 16]}])";

std::vector<std::string> texts(const Reading& r) {
    std::vector<std::string> out;
    for (const auto& ln : r.lines)
        out.push_back(ln.text);
    return out;
}

class Pipeline : public ScreenSim {
  protected:
    void SetUp() override {
        ScreenSim::SetUp();
        load(notepad_scene(kLines));
    }
    void set_lines(const std::string& text) {
        sim::edit_scene([&](sim::Scene& s) { s.ocr.lines = {{text, {{text, 110, 200, 60, 14}}}}; });
    }
    void paint(uint32_t colour) {
        sim::edit_scene([&](sim::Scene& s) { s.windows[0].fill = colour; });
    }
};

TEST_F(Pipeline, ReadsTheWorkWindowInViewPixels) {
    const Reading r = ocr_view("window", 1);
    EXPECT_EQ(r.label, "cửa sổ 'Untitled - Notepad'");
    EXPECT_EQ(texts(r), (std::vector<std::string>{"File Edit", "Hello world"}));
    ASSERT_EQ(r.lines[0].words.size(), 2u);
    EXPECT_NEAR(r.lines[0].words[1].x, 50, 0.5);
    EXPECT_EQ(r.view, current_view());
}

TEST_F(Pipeline, UnchangedPixelsAreAnsweredFromTheCache) {
    auto first = ocr_view("window", 1);
    first.lines.clear();  // the caller's copy only
    set_lines("Changed");
    EXPECT_EQ(texts(ocr_view("window", 1)), (std::vector<std::string>{"File Edit", "Hello world"}));
    paint(0xFFFFFE);
    EXPECT_EQ(texts(ocr_view("window", 1)), (std::vector<std::string>{"Changed"}));
}

TEST_F(Pipeline, CacheKeepsTheFourMostRecentReadings) {
    const uint32_t a = 0x000001, b = 0x000002, c = 0x000003, d = 0x000004, e = 0x000005;
    auto read_as = [&](uint32_t colour, const std::string& text) {
        paint(colour);
        set_lines(text);
        return texts(ocr_view("window", 1)).at(0);
    };
    for (auto [colour, name] : {std::pair{a, "A"}, {b, "B"}, {c, "C"}, {d, "D"}}) {
        read_as(colour, name);
    }
    EXPECT_EQ(read_as(a, "new"), "A");  // hit, moved to the end
    read_as(e, "E");                    // evicts B
    EXPECT_EQ(read_as(b, "B2"), "B2");
    EXPECT_EQ(read_as(a, "new"), "A");
}

TEST_F(Pipeline, NoRecognitionNamesTheReason) {
    sim::edit_scene([](sim::Scene& s) {
        s.ocr.available = false;
        s.ocr.reason = "no engine";
    });
    const std::string msg = refusal([] { ocr_view("window", 1); });
    EXPECT_EQ(msg.rfind("Không đọc được chữ: ", 0), 0u) << msg;
    EXPECT_TRUE(msg.ends_with(" Hãy dùng screenshot thay thế.")) << msg;
    EXPECT_EQ(current_view().img_w, 800);  // the view was set before recognition
}

TEST_F(Pipeline, ElementNamesJoinTheRecognisedText) {
    platform::ScopedClock real(platform::real_clock());  // the UI Automation worker's limits
    load(notepad_scene(kLines,
                       R"([{"name": "Lưu tệp", "type": 50000, "rect": [500, 600, 580, 630]}])"));
    const auto lines = texts(ocr_view("window", 1));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lưu tệp"), lines.end());
}

class ReadScreenText : public Pipeline {};

TEST_F(ReadScreenText, FullListThenFilter) {
    const std::string full = read_screen_text();
    EXPECT_EQ(full,
              "Chữ trên cửa sổ 'Untitled - Notepad', vùng 800x600.\n\"File Edit\" (45, 12)\n"
              "\"Hello world\" (65, 48)");
    EXPECT_EQ(read_screen_text("window", 1, "HELLO"),
              "Chữ trên cửa sổ 'Untitled - Notepad', vùng 800x600.\n\"Hello world\" (65, 48)");
    EXPECT_EQ(
        read_screen_text("window", 1, "Đóng"),
        "Không có dòng nào chứa \"Đóng\" trên cửa sổ 'Untitled - Notepad' (đọc được 2 dòng).");
    sim::edit_scene([](sim::Scene& s) { s.ocr.lines.clear(); });
    paint(0xEEEEEE);
    EXPECT_EQ(read_screen_text(),
              "Không thấy chữ nào trên cửa sổ 'Untitled - Notepad'. Hãy dùng screenshot để xem.");
}

TEST_F(ReadScreenText, NoVietnameseRecognitionIsNotedOnce) {
    sim::edit_scene([](sim::Scene& s) { s.ocr.languages = {"en-US"}; });
    EXPECT_NE(read_screen_text().find("vùng 800x600. LƯU Ý: Windows máy này chưa có gói đọc chữ "
                                      "Tiếng Việt"),
              std::string::npos);
    EXPECT_EQ(read_screen_text("window", 1, "", true).find("LƯU Ý"), std::string::npos);
}

TEST_F(ReadScreenText, RepeatOfTwelveRowsIsUnchanged) {
    std::string lines = "[";
    for (int i = 0; i < 12; ++i) {
        lines += std::string(i ? "," : "") + R"({"text": "row)" + std::to_string(i) +
                 R"(", "box": [110, )" + std::to_string(130 + 30 * i) + ", 60, 14]}";
    }
    load(notepad_scene(lines + "]"));
    EXPECT_NE(read_screen_text().find("\"row11\""), std::string::npos);
    clock_.advance(5);
    EXPECT_EQ(read_screen_text(),
              "Chữ trên cửa sổ 'Untitled - Notepad', vùng 800x600.\nKHÔNG ĐỔI so với lần đọc chữ 5 "
              "giây trước (12 dòng, toạ độ giữ nguyên). Nếu không còn thấy lần đọc đó thì gọi lại "
              "với full: true.");
    EXPECT_NE(read_screen_text("window", 1, "", true).find("\"row11\""), std::string::npos);
}

TEST_F(ReadScreenText, FourHundredRowsAtMost) {
    std::string lines = "[";
    for (int i = 0; i < 450; ++i) {
        lines += std::string(i ? "," : "") + R"({"text": "r)" + std::to_string(i) +
                 R"(", "box": [)" + std::to_string(110 + 40 * (i % 15)) + ", " +
                 std::to_string(110 + 19 * (i / 15)) + ", 30, 12]}";
    }
    auto scene = notepad_scene(lines + "]");
    load(scene);
    sim::edit_scene([](sim::Scene& s) { s.windows.clear(); });
    const std::string text = read_screen_text("screen");
    EXPECT_TRUE(text.ends_with("\n... và 50 dòng nữa.")) << text.substr(text.size() - 80);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 401);
}

}  // namespace
}  // namespace hdb::server::test
