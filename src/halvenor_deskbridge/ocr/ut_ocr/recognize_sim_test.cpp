// Recognition on the simulated desktop: the scene's words for the captured
// area come back through scaling, cutting and ordering in image pixels.
#include <gtest/gtest.h>

#include "ocr/engine.h"
#include "ocr/recognize.h"
#include "platform/screen.h"
#include "sim/scene.h"

namespace hdb::ocr {
namespace {

constexpr const char* kScene = R"({
  "dpi": 96,
  "ocr": {"languages": ["en-US", "vi-VN"],
          "lines": [{"text": "Tệp  Sửa", "words": [{"text": "Tệp", "box": [110, 105, 30, 14]},
                                                    {"text": "Sửa", "box": [150, 105, 30, 14]}]},
                    {"text": "Mở Lưu", "words": [{"text": "Mở", "box": [110, 140, 20, 14]},
                                                 {"text": "Lưu", "box": [240, 141, 20, 14]}]},
                    {"text": "far away", "box": [900, 900, 80, 14]}]}
})";

class SimRecognition : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim::load_scene_text(kScene));
        reset_win_engine();
    }
    void TearDown() override {
        reset_win_engine();
        sim::reset_scene();
    }
    // What the screen actions do: capture an area, recognise the capture.
    static std::vector<Line> read(const platform::Rect& area) {
        const auto img = platform::capture(area);
        EXPECT_TRUE(img.has_value());
        return recognize(*img);
    }
};

TEST_F(SimRecognition, WordsComeBackInPixelsOfTheImage) {
    // A 300 x 200 capture at 96 DPI is doubled for the engine and mapped back.
    const auto lines = read({100, 100, 400, 300});
    ASSERT_EQ(lines.size(), 3u);           // "far away" lies outside; "Mở Lưu" is cut in two
    EXPECT_EQ(lines[0].text, "Tệp  Sửa");  // the engine's own text when not cut
    ASSERT_EQ(lines[0].words.size(), 2u);
    EXPECT_EQ(lines[0].words[1], Box("Sửa", 50, 5, 30, 14));
    EXPECT_EQ(lines[1], Line("Mở", 10, 40, 20, 14, {Box("Mở", 10, 40, 20, 14)}));
    EXPECT_EQ(lines[2].text, "Lưu");
    EXPECT_DOUBLE_EQ(lines[2].x, 140.0);
}

TEST_F(SimRecognition, ImagesAboveTheLimitAreShrunkAndMappedBack) {
    sim::edit_scene([](sim::Scene& s) { s.ocr.max_dimension = 150; });
    const auto lines = read({100, 100, 400, 300});
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].words[1].x, 50.0, 1e-9);
    EXPECT_NEAR(lines[0].words[1].w, 30.0, 1e-9);
}

TEST_F(SimRecognition, EngineMissingOrWithoutLanguages) {
    sim::edit_scene([](sim::Scene& s) { s.ocr.available = false; });
    try {
        read({100, 100, 400, 300});
        FAIL() << "no engine, no error";
    } catch (const OcrUnavailable& e) {
        EXPECT_STREQ(e.what(), "Thiếu thư viện Windows.Media.Ocr. Chạy lại script cài đặt.");
    }
    EXPECT_EQ(windows_has_vietnamese(), std::nullopt);

    sim::edit_scene([](sim::Scene& s) {
        s.ocr.available = true;
        s.ocr.languages.clear();
    });
    try {
        read({100, 100, 400, 300});
        FAIL() << "no language, no error";
    } catch (const OcrUnavailable& e) {
        EXPECT_STREQ(e.what(),
                     "Windows chưa có gói nhận dạng chữ. Vào Settings > Time & Language > "
                     "Language, thêm Tiếng Việt hoặc English (có mục Optical character "
                     "recognition).");
    }
}

TEST_F(SimRecognition, EngineFailureIsNotUnavailability) {
    sim::edit_scene([](sim::Scene& s) { s.ocr.fails = true; });
    EXPECT_THROW(
        {
            try {
                read({100, 100, 400, 300});
            } catch (const OcrUnavailable&) {
                ADD_FAILURE() << "a failed recognition reported as a missing engine";
            }
        },
        std::runtime_error);
}

TEST_F(SimRecognition, VietnameseRecognition) {
    EXPECT_EQ(windows_has_vietnamese(), true);
    for (const char* tag : {"VI", "vi-VN"}) {
        sim::edit_scene([&](sim::Scene& s) { s.ocr.languages = {"en-US", tag}; });
        EXPECT_EQ(windows_has_vietnamese(), true) << tag;
    }
    for (const std::vector<std::string>& none :
         {std::vector<std::string>{"en-US"}, std::vector<std::string>{}}) {
        sim::edit_scene([&](sim::Scene& s) { s.ocr.languages = none; });
        EXPECT_EQ(windows_has_vietnamese(), false);
    }
}

TEST_F(SimRecognition, NoTextGivesNoLines) {
    EXPECT_TRUE(read({1000, 10, 1100, 60}).empty());
}

}  // namespace
}  // namespace hdb::ocr
