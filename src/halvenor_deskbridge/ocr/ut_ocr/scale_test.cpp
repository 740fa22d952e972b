#include <gtest/gtest.h>

#include "ocr/recognize.h"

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
