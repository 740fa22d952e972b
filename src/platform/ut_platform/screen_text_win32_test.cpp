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

    const OcrResult runtime = ocr_runtime();
    EXPECT_EQ(runtime.status, OcrStatus::Unavailable);
    EXPECT_FALSE(runtime.reason.empty());
    for (const OcrRecognizerResult& made :
         {ocr_recognizer_for_language("vi"), ocr_recognizer_for_user_profile()}) {
        EXPECT_EQ(made.recognizer, nullptr);
        EXPECT_NE(made.status, OcrStatus::Ok);
        EXPECT_FALSE(made.reason.empty());
    }
    EXPECT_FALSE(ocr_language_supported("vi").has_value());
    EXPECT_FALSE(ocr_languages().has_value());
    EXPECT_FALSE(ocr_max_image_dimension().has_value());
}

}  // namespace
}  // namespace hdb::platform
