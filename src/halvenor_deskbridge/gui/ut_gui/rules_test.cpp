#include <gtest/gtest.h>

#include "gui/geometry.h"
#include "gui/heartbeat.h"
#include "gui/readiness.h"

namespace hdb::gui {
namespace {

TEST(Geometry, FitsTheWindowToTheScreen) {
    struct Case {
        int sw, sh;
        double scale;
        WindowGeometry want;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 1.0, {1040, 700, 440, 150, 900, 600}},
        {1920, 1080, 1.25, {1040, 700, 248, 42, 900, 600}},
        {1920, 1080, 1.5, {1040, 600, 120, 20, 900, 600}},
        {1366, 768, 1.0, {1040, 648, 163, 20, 900, 600}},
        {800, 600, 1.0, {760, 480, 20, 20, 760, 480}},
        {1024, 600, 1.25, {779, 360, 20, 20, 779, 360}},
        {1920, 1080, 0.0, {1040, 700, 440, 150, 900, 600}},  // unreadable scale
    };
    for (const auto& c : cases) {
        const WindowGeometry g = fit_to_screen(1040, 700, c.scale, c.sw, c.sh);
        EXPECT_EQ(std::tie(g.width, g.height, g.x, g.y, g.min_width, g.min_height),
                  std::tie(c.want.width, c.want.height, c.want.x, c.want.y, c.want.min_width,
                           c.want.min_height))
            << c.sw << "x" << c.sh << " at " << c.scale;
    }
}

TEST(Geometry, DialogsSitOverThePanel) {
    const Origin narrow = dialog_origin(100, 50, 400, 800, 420, 200);
    EXPECT_EQ(narrow.x, 100);
    EXPECT_EQ(narrow.y, 50 + 200);
    const Origin wide = dialog_origin(0, 0, 1040, 700, 440, 210);
    EXPECT_EQ(wide.x, 300);
    EXPECT_EQ(wide.y, 163);
}

TEST(Heartbeat, PollsAtBeatsOneTwoThreeThenEveryThird) {
    std::vector<int64_t> polled;
    int marker_tests = 0;
    bool first_test = true;
    for (int64_t beat = 1; beat <= 12; ++beat) {
        const bool changed = beat_polls(beat, false, [&] {
            ++marker_tests;
            return std::exchange(first_test, false);
        });
        if (changed) {
            polled.push_back(beat);
        }
    }
    EXPECT_EQ(polled, (std::vector<int64_t>{1, 2, 3, 6, 9, 12}));
    EXPECT_EQ(marker_tests, 7);  // beats 2, 4, 5, 7, 8, 10, 11
    EXPECT_TRUE(beat_polls(4, true, [] { return false; }));
}

platform::BgraImage image(std::vector<uint8_t> grey_values) {
    platform::BgraImage img;
    img.width = static_cast<int>(grey_values.size());
    img.height = 1;
    for (const uint8_t g : grey_values) {
        img.pixels.insert(img.pixels.end(), {g, g, g, 255});
    }
    return img;
}

TEST(Readiness, Verdicts) {
    const auto capture = [](std::vector<uint8_t> v) {
        return [v] { return std::optional<platform::BgraImage>(image(v)); };
    };
    const auto works = [](const platform::BgraImage&) {};
    const auto fails = [](const platform::BgraImage&) { throw std::runtime_error("no engine"); };
    int asked = 0;
    const auto vietnamese = [&](std::optional<bool> answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };

    Readiness r = check_readiness(capture({40, 40, 40}), works, vietnamese(true));
    EXPECT_EQ(r.colour, kRed);
    EXPECT_TRUE(r.text.starts_with("⚠ Máy chưa sẵn sàng"));
    EXPECT_EQ(asked, 0);

    r = check_readiness(capture({40, 48}), works, vietnamese(true));
    EXPECT_EQ(r.text, "✔ Máy đã sẵn sàng cho Claude.");
    EXPECT_EQ(r.colour, kGreen);
    EXPECT_FALSE(r.offer_vietnamese);

    r = check_readiness(capture({0, 255}), works, vietnamese(std::nullopt));
    EXPECT_EQ(r.colour, kGreen);
    EXPECT_FALSE(r.offer_vietnamese);

    r = check_readiness(capture({0, 255}), works, vietnamese(false));
    EXPECT_EQ(r.colour, kGold);
    EXPECT_TRUE(r.offer_vietnamese);
    EXPECT_NE(r.text.find("\n⚠ Windows chưa có gói ngôn ngữ Tiếng Việt"), std::string::npos);

    asked = 0;
    r = check_readiness(capture({0, 255}), fails, vietnamese(false));
    EXPECT_EQ(r.text, "✔ Máy đã sẵn sàng cho Claude.\n⚠ Một phần chưa sẵn sàng; Claude vẫn làm được "
                      "nhưng chậm hơn.");
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(r.offer_vietnamese);

    r = check_readiness([] { return std::optional<platform::BgraImage>(); }, works, vietnamese(true));
    EXPECT_EQ(r.text, "✖ Máy chưa sẵn sàng cho Claude. Hãy khởi động lại máy rồi kiểm tra lại.");
    EXPECT_EQ(r.colour, kRed);
}

TEST(Readiness, GreyUsesBt601Weights) {
    platform::BgraImage img;
    img.width = 2;
    img.height = 1;
    img.pixels = {0, 0, 255, 255, 255, 0, 0, 255};  // pure red, pure blue
    EXPECT_EQ(grey_spread(img), 76 - 29);
}

}  // namespace
}  // namespace hdb::gui
