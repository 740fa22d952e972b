#include "screen/view.h"

#include <gtest/gtest.h>

#include "core/result.h"
#include "inputs/mouse.h"

namespace hdb::server {
namespace {

std::string refusal(Coord x, Coord y) {
    try {
        to_screen(x, y);
    } catch (const ToolError& e) {
        return e.what();
    }
    return "";
}

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_view(); }
    void TearDown() override { reset_view(); }

    // A view of 1280 x 720 at (100, 50), 1.5 screen pixels a picture pixel.
    void set_scaled_view() { set_view({100, 50, 1920, 1080}, 1920, 1080); }

    void point_at(int x, int y) {
        cursor_.reset();  // the hooks in force before, not those of the last call
        auto h = inputs::hooks();
        h.cursor = [x, y] { return platform::Point{x, y}; };
        cursor_ = std::make_unique<inputs::ScopedHooks>(h);
    }
    std::unique_ptr<inputs::ScopedHooks> cursor_;
};

TEST_F(ViewTest, BeforeAnyCaptureNothingMaps) {
    EXPECT_EQ(refusal(0, 0),
              "Hãy gọi read_screen_text hoặc screenshot trước để biết toạ độ trên màn hình.");
    EXPECT_EQ(to_image(10.7, -0.7), (platform::Point{10, 0}));
    point_at(3, 0);
    EXPECT_EQ(cursor_info(), "");
    point_at(0, 0);
    EXPECT_EQ(cursor_info(), " Con trỏ chuột đang ở (0, 0).");
}

TEST_F(ViewTest, PictureSizeFollowsTheWidthLimit) {
    struct Case {
        int raw_w, raw_h, img_w, img_h;
    };
    for (const Case& c :
         {Case{1920, 1080, 1280, 720}, Case{1000, 700, 1000, 700}, Case{3000, 1, 1280, 1},
          Case{2560, 1441, 1280, 720}, Case{2560, 1443, 1280, 722}, Case{1366, 768, 1280, 720}}) {
        EXPECT_EQ(view_size(c.raw_w, c.raw_h, 1280), std::make_pair(c.img_w, c.img_h))
            << c.raw_w << "x" << c.raw_h;
    }
}

TEST_F(ViewTest, ScalesAreComputedPerAxis) {
    const View v = set_view({0, 0, 1366, 768}, 1366, 768);
    EXPECT_DOUBLE_EQ(v.scale_x, 1366.0 / 1280);
    EXPECT_DOUBLE_EQ(v.scale_y, 768.0 / 720);
    EXPECT_EQ(current_view(), v);
}

TEST_F(ViewTest, MapsBothEdgesAndRefusesBeyond) {
    set_scaled_view();
    EXPECT_EQ(to_screen(0, 0), (platform::Point{100, 50}));
    EXPECT_EQ(to_screen(1280, 720), (platform::Point{2020, 1130}));
    EXPECT_EQ(refusal(1280.5, 0), "Toạ độ (1280.5, 0) nằm ngoài ảnh chụp 1280x720.");
    EXPECT_EQ(refusal(-1, 20.0), "Toạ độ (-1, 20.0) nằm ngoài ảnh chụp 1280x720.");
    point_at(2020, 1130);
    EXPECT_EQ(cursor_info(), " Con trỏ chuột đang ở (1280, 720).");
    point_at(2030, 1130);
    EXPECT_EQ(cursor_info(), "");
}

TEST_F(ViewTest, HalvesRoundToEven) {
    View v;
    v.left = 100;
    v.scale_x = 1.5;
    v.img_w = 10;
    v.img_h = 10;
    EXPECT_EQ(to_screen(v, 3, 0).x, 104);  // 104.5
    EXPECT_EQ(to_screen(v, 5, 0).x, 108);  // 107.5
}

TEST_F(ViewTest, MonitorLeftOfThePrimaryMapsToNegativeX) {
    set_view({-1920, 0, 1920, 1080}, 1920, 1080);
    EXPECT_EQ(to_screen(0, 0), (platform::Point{-1920, 0}));
    EXPECT_EQ(to_image(-960, 540), (platform::Point{640, 360}));
}

TEST_F(ViewTest, KeyNamesLabelSizeAndMapping) {
    set_scaled_view();
    const auto key = view_key("màn hình 1", 1280, 720);
    EXPECT_EQ(key, (ViewKey{"màn hình 1", 1280, 720, 100, 50, 1.5, 1.5}));
    set_view({101, 50, 1920, 1080}, 1920, 1080);
    EXPECT_NE(view_key("màn hình 1", 1280, 720), key);
}

}  // namespace
}  // namespace hdb::server
