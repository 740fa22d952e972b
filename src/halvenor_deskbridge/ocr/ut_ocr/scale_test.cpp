#include <gtest/gtest.h>

#include "ocr/recognize.h"
#include "ocr/resize.h"

namespace hdb::ocr {
namespace {

struct ScaleCase {
    int width, height, limit, dpi;
    double factor;
};

class UpscaleFactor : public testing::TestWithParam<ScaleCase> {};

TEST_P(UpscaleFactor, ShrinksToTheLimitOrDoublesSmallImages) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(upscale_factor({c.width, c.height}, c.limit, c.dpi), c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UpscaleFactor,
    testing::Values(ScaleCase{1300, 700, 2600, 96, 2.0}, ScaleCase{1301, 700, 2600, 96, 1.0},
                    ScaleCase{1300, 700, 2600, 120, 1.0}, ScaleCase{1300, 700, 2600, 119, 2.0},
                    ScaleCase{2000, 50, 5000, 96, 2.0}, ScaleCase{2001, 50, 5000, 96, 1.0},
                    ScaleCase{5200, 1000, 2600, 96, 0.5}, ScaleCase{5200, 1000, 2600, 144, 0.5},
                    ScaleCase{2600, 10, 2600, 96, 1.0},
                    ScaleCase{2601, 100, 2600, 96, 2600.0 / 2601}));

platform::BgraImage filled(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    platform::BgraImage img{w, h, {}};
    for (int i = 0; i < w * h; ++i) {
        img.pixels.insert(img.pixels.end(), {b, g, r, 0xFF});
    }
    return img;
}

TEST(ResizeLanczos, KeepsAFlatColourAndGivesTheAskedSize) {
    const auto src = filled(7, 5, 10, 200, 90);
    for (auto [w, h] : {std::pair{14, 10}, std::pair{3, 2}, std::pair{1, 1}}) {
        const auto out = resize_lanczos(src, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        EXPECT_EQ(out.pixels, filled(w, h, 10, 200, 90).pixels);
    }
}

TEST(ResizeLanczos, DoublingKeepsAnEdgeInPlace) {
    auto src = filled(8, 1, 0, 0, 0);
    for (int x = 4; x < 8; ++x) {
        src.pixels[static_cast<size_t>(x) * 4] = 255;
    }
    const auto out = resize_lanczos(src, 16, 2);
    EXPECT_LT(out.pixels[6 * 4], 40);   // well left of the edge: dark
    EXPECT_GT(out.pixels[9 * 4], 215);  // well right of it: bright
}

TEST(InstallVietnamese, ElevatedCapabilityCommand) {
    const auto args = install_vietnamese_arguments();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "-NoProfile");
    EXPECT_EQ(args[1], "-Command");
    EXPECT_EQ(args[2],
              "Start-Process powershell -Verb RunAs -ArgumentList '-NoProfile','-Command',\""
              "Add-WindowsCapability -Online -Name 'Language.OCR~~~vi-VN~0.0.1.0' | Out-Null; "
              "Write-Host 'Da cai xong goi doc chu Tieng Viet. Hay khoi dong lai Claude.'; "
              "Start-Sleep -Seconds 4\"");
}

}  // namespace
}  // namespace hdb::ocr
