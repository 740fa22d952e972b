// Recognition through the Windows OCR back-end against the test stand-in of
// the engine under Wine: which recogniser is chosen (a Vietnamese tag first,
// else the profile languages'), how the picture is scaled for the engine,
// how the boxes come back, and the engine's failures as the AI reads them.
#include <gtest/gtest.h>

#include "ocr/engine.h"
#include "ocr/recognize.h"
#include "platform_testing/standin_scene.h"

namespace hdb::ocr {
namespace {

using platform::testing::members;
using platform::testing::ocr_word;

json::Array tags(std::initializer_list<const char*> list) {
    json::Array out;
    for (const char* t : list) {
        out.push_back(json::Value(t));
    }
    return out;
}

// One line on a 300-pixel-wide picture; rectangles in the picture's pixels
// whatever the engine is given.
// `languages`: the recognisers Windows has, all of them supported.
json::Value scene(json::Array languages, json::Object extra = {}) {
    json::Object ocr = members(
        {{"languages", json::Value(languages)},
         {"supported", json::Value(languages)},
         {"base_width", json::Value(300)},
         {"lines",
          json::Value(json::Array{json::Value(members(
              {{"words", json::Value(json::Array{ocr_word("Lưu", {20, 30, 40, 16}),
                                                 ocr_word("lại", {66, 30, 30, 16})})}}))})}});
    for (auto& m : extra.members) {
        ocr.set(m.first, std::move(m.second));
    }
    return json::Value(members({{"ocr", json::Value(std::move(ocr))}}));
}

const platform::BgraImage kPicture{300, 80, std::vector<uint8_t>(300 * 80 * 4, 0xFF)};

class RecognizeWithStandin : public ::testing::Test {
  protected:
    void SetUp() override { reset_win_engine(); }
    void TearDown() override { reset_win_engine(); }
};

TEST_F(RecognizeWithStandin, AVietnameseRecogniserIsPreferredAndSmallPicturesAreDoubled) {
    platform::testing::StandinScene standin(scene(tags({"en-US", "vi-VN"})));
    const std::vector<Line> lines = recognize(kPicture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Lưu lại");
    ASSERT_EQ(lines[0].words.size(), 2u);
    EXPECT_NEAR(lines[0].words[1].x, 66, 0.01);
    EXPECT_NEAR(lines[0].words[1].w, 30, 0.01);
    // "vi" is asked first and refused, then "vi-VN" is taken.
    const auto asked = standin.calls("IsLanguageSupported");
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0].as_object().find("tag")->as_string(), "vi");
    EXPECT_EQ(asked[1].as_object().find("tag")->as_string(), "vi-VN");
    const auto engine = standin.calls("RecognizeAsync");
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0].as_object().find("language")->as_string(), "vi-VN");
    // Wine runs at 96 DPI: the engine gets the picture at twice its size.
    EXPECT_EQ(engine[0].as_object().find("width")->as_int(), 600);
    EXPECT_EQ(engine[0].as_object().find("height")->as_int(), 160);
    EXPECT_EQ(windows_has_vietnamese(), std::optional<bool>(true));
}

TEST_F(RecognizeWithStandin, WithoutVietnameseTheProfileLanguagesRecogniserReads) {
    platform::testing::StandinScene standin(scene(tags({"en-US"})));
    EXPECT_EQ(recognize(kPicture).size(), 1u);
    EXPECT_EQ(standin.calls("TryCreateFromLanguage").size(), 0u);
    EXPECT_EQ(standin.calls("TryCreateFromUserProfileLanguages").size(), 1u);
    EXPECT_EQ(windows_has_vietnamese(), std::optional<bool>(false));
}

TEST_F(RecognizeWithStandin, AnEngineErrorReachesTheAiAsTheRecognitionError) {
    platform::testing::StandinScene standin(
        scene(tags({"vi"}), members({{"fault", json::Value("error")}})));
    try {
        recognize(kPicture);
        FAIL() << "an engine error gave a reading";
    } catch (const OcrUnavailable&) {
        FAIL() << "an engine error was taken for a missing engine";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Nhận dạng chữ của Windows bị lỗi (", 0), 0u);
    }
}

TEST_F(RecognizeWithStandin, NoRecogniserAtAllIsTheMissingLanguageCase) {
    platform::testing::StandinScene standin(
        scene(tags({}), members({{"profile", json::Value(false)}})));
    EXPECT_THROW(recognize(kPicture), OcrUnavailable);
}

}  // namespace
}  // namespace hdb::ocr
