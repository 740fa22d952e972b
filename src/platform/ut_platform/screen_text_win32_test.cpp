// Until the Windows back-ends of UI Automation and OCR exist, both say so
// instead of answering with empty successes.
#include <gtest/gtest.h>

#include "platform/ocr.h"
#include "platform/uia.h"

namespace hdb::platform {
namespace {

TEST(ScreenTextServices, ReportThemselvesUnavailable) {
    const UiaOpenResult uia = open_uia_session();
    EXPECT_EQ(uia.session, nullptr);
    EXPECT_FALSE(uia.reason.empty());

    BgraImage image{2, 2, std::vector<uint8_t>(16, 0xFF)};
    const OcrResult ocr = recognize(image, "vi");
    EXPECT_EQ(ocr.status, OcrStatus::Unavailable);
    EXPECT_FALSE(ocr.reason.empty());
    EXPECT_TRUE(ocr.lines.empty());
    EXPECT_FALSE(ocr_language_supported("vi"));
    EXPECT_TRUE(ocr_languages().empty());
}

}  // namespace
}  // namespace hdb::platform
