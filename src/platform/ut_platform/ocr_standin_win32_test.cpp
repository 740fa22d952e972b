// The Win32 OCR back-end end to end against the test stand-in of
// Windows.Media.Ocr: activation factories and HSTRINGs, languages, the
// SoftwareBitmap made from our pixel buffer, the recognition's completion on
// another thread, the bounded wait with its cancellation, and references.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <windows.h>

#include "platform/ocr.h"
#include "platform_testing/standin_scene.h"

namespace hdb::platform {
namespace {

using testing::members;
using testing::ocr_word;

// Two lines of words given on a 200-pixel-wide picture.
json::Value ocr_scene(json::Object extra = {}) {
    json::Array lines = {
        json::Value(
            members({{"words", json::Value(json::Array{ocr_word("Tệp", {10, 10, 30, 12}),
                                                       ocr_word("Sửa", {50, 10, 30, 12})})}})),
        json::Value(
            members({{"words", json::Value(json::Array{ocr_word("Xin", {10, 40, 25, 12}),
                                                       ocr_word("chào", {40, 40, 35, 12})})}})),
    };
    json::Object ocr =
        members({{"languages", json::Value(json::Array{json::Value("en-US")})},
                 {"supported", json::Value(json::Array{json::Value("en-US"), json::Value("vi")})},
                 {"base_width", json::Value(200)},
                 {"lines", json::Value(std::move(lines))}});
    for (auto& m : extra.members) {
        ocr.set(m.first, std::move(m.second));
    }
    return json::Value(members({{"ocr", json::Value(std::move(ocr))}}));
}

long live_standin_objects() {
    const HMODULE dll = GetModuleHandleW(L"hdb_ocr_standin.dll");
    if (dll == nullptr) {
        return 0;  // never loaded, or loaded and let go with nothing alive
    }
    const auto count = reinterpret_cast<long (*)()>(
        reinterpret_cast<void*>(GetProcAddress(dll, "StandinLiveObjects")));
    return count != nullptr ? count() : -1;
}

// Waits a little for objects released on the stand-in's own threads.
long settled_live_objects() {
    for (int i = 0; i < 100 && live_standin_objects() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return live_standin_objects();
}

const BgraImage kPicture{400, 120, std::vector<uint8_t>(400 * 120 * 4, 0xFF)};

TEST(OcrStandin, RecognisesThroughTheRuntimeAndScalesToTheBitmap) {
    testing::StandinScene scene(ocr_scene());
    {
        ASSERT_EQ(ocr_runtime().status, OcrStatus::Ok) << ocr_runtime().reason;
        EXPECT_EQ(ocr_languages(), (std::vector<std::string>{"en-US"}));
        EXPECT_EQ(ocr_language_supported("vi"), true);
        EXPECT_EQ(ocr_language_supported("fr"), false);
        EXPECT_EQ(ocr_max_image_dimension(), 10000u);
        const OcrRecognizerResult made = ocr_recognizer_for_language("vi");
        ASSERT_EQ(made.status, OcrStatus::Ok) << made.reason;
        ASSERT_TRUE(made.recognizer);
        const OcrResult result = made.recognizer->recognize(kPicture);
        ASSERT_EQ(result.status, OcrStatus::Ok) << result.reason;
        ASSERT_EQ(result.lines.size(), 2u);
        EXPECT_EQ(result.lines[1].text, "Xin chào");
        ASSERT_EQ(result.lines[1].words.size(), 2u);
        EXPECT_EQ(result.lines[1].words[1].text, "chào");
        EXPECT_DOUBLE_EQ(result.lines[1].words[1].x, 80);
        EXPECT_DOUBLE_EQ(result.lines[1].words[1].width, 70);
        EXPECT_FALSE(ocr_recognizer_for_language("fr").recognizer);
        EXPECT_TRUE(ocr_recognizer_for_user_profile().recognizer);
    }
    EXPECT_EQ(settled_live_objects(), 0);
    const auto bitmaps = scene.calls("CreateCopyWithAlphaFromBuffer");
    ASSERT_EQ(bitmaps.size(), 1u);
    const auto& b = bitmaps[0].as_object();
    EXPECT_EQ(b.find("format")->as_int(), 87);  // Bgra8
    EXPECT_EQ(b.find("alpha")->as_int(), 0);    // premultiplied
    EXPECT_EQ(b.find("width")->as_int(), 400);
    EXPECT_EQ(b.find("height")->as_int(), 120);
    EXPECT_TRUE(b.find("readable")->as_bool());
    EXPECT_EQ(scene.calls("RecognizeAsync")[0].as_object().find("language")->as_string(), "vi");
    EXPECT_TRUE(scene.calls("unexpected").empty());
}

TEST(OcrStandin, AnErrorOrAnEmptyResultIsReportedAsSuch) {
    struct Case {
        const char* fault;
        OcrStatus status;
    };
    for (const Case& c : {Case{"error", OcrStatus::Failed}, Case{"empty", OcrStatus::Ok}}) {
        testing::StandinScene scene(ocr_scene(members({{"fault", json::Value(c.fault)}})));
        {
            const OcrRecognizerResult made = ocr_recognizer_for_language("en-US");
            ASSERT_TRUE(made.recognizer) << made.reason;
            const OcrResult result = made.recognizer->recognize(kPicture);
            EXPECT_EQ(result.status, c.status) << c.fault;
            EXPECT_TRUE(result.lines.empty()) << c.fault;
        }
        EXPECT_EQ(settled_live_objects(), 0) << c.fault;
    }
}

TEST(OcrStandin, ARecognitionThatNeverCompletesIsCancelledAfterItsTimeLimit) {
    testing::StandinScene scene(ocr_scene(members({{"fault", json::Value("never")}})));
    {
        const OcrRecognizerResult made = ocr_recognizer_for_language("en-US");
        ASSERT_TRUE(made.recognizer) << made.reason;
        const OcrResult result = made.recognizer->recognize(kPicture);
        EXPECT_EQ(result.status, OcrStatus::Failed);
        EXPECT_EQ(result.reason, "không xong sau 10 giây nên đã huỷ");
    }
    EXPECT_EQ(scene.calls("Cancel").size(), 1u);
    EXPECT_TRUE(scene.calls("GetResults").empty());
    EXPECT_EQ(settled_live_objects(), 0);
}

TEST(OcrStandinScene, WithoutASceneTheEngineIsMissing) {
    EXPECT_EQ(ocr_runtime().status, OcrStatus::Unavailable);
}

}  // namespace
}  // namespace hdb::platform
