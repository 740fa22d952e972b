// Under Wine the Windows Runtime has no OCR classes: recognition must end in
// the missing-library message, never in an empty reading.
#include <gtest/gtest.h>

#include "ocr/recognize.h"

namespace hdb::ocr {
namespace {

TEST(WineRecognition, ReportsTheMissingEngine) {
    const platform::BgraImage img{40, 20, std::vector<uint8_t>(40 * 20 * 4, 0xFF)};
    try {
        recognize(img);
        FAIL() << "recognition without an engine gave a reading";
    } catch (const OcrUnavailable& e) {
        EXPECT_STREQ(e.what(), "Thiếu thư viện Windows.Media.Ocr. Chạy lại script cài đặt.");
    }
    EXPECT_EQ(windows_has_vietnamese(), std::nullopt);
    EXPECT_GE(win_dpi(), 96);
}

}  // namespace
}  // namespace hdb::ocr
