#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "ocr/engine.h"
#include "ocr/unavailable.h"
#include "platform/clock.h"

namespace hdb::ocr {
namespace {

using platform::OcrRecognizerResult;
using platform::OcrStatus;

class FakeRecognizer : public platform::OcrRecognizer {
  public:
    platform::OcrResult recognize(const platform::BgraImage&) override { return {}; }
};

// An engine whose answers each test sets, counting the recognisers it makes.
struct FakeEngine {
    std::map<std::string, bool> supported;  // a tag not listed fails to be asked
    std::map<std::string, bool> creates;    // whether TryCreateFromLanguage gives one
    std::map<std::string, bool> create_fails;
    bool profile_creates = true;
    bool profile_fails = false;
    std::vector<std::string> created;  // "vi", "vi-VN" or "profile", in order

    RecognizerSource source() {
        return {[this](const std::string& tag) -> std::optional<bool> {
                    const auto it = supported.find(tag);
                    return it == supported.end() ? std::nullopt : std::optional<bool>(it->second);
                },
                [this](const std::string& tag) {
                    if (create_fails[tag]) {
                        created.push_back(tag + " failed");
                        return OcrRecognizerResult{nullptr, OcrStatus::Failed, "no"};
                    }
                    return make(tag, creates[tag]);
                },
                [this]() {
                    if (profile_fails) {
                        return OcrRecognizerResult{nullptr, OcrStatus::Failed, "broken"};
                    }
                    return make("profile", profile_creates);
                }};
    }
    OcrRecognizerResult make(const std::string& what, bool gives) {
        created.push_back(what);
        return {gives ? std::make_shared<FakeRecognizer>() : nullptr, OcrStatus::Ok, ""};
    }
};

class RecognizerChoice : public testing::Test {
  protected:
    platform::ManualClock clock_;
    platform::ScopedClock use_{clock_};
    FakeEngine engine_;
    RecognizerCache cache_;
};

TEST_F(RecognizerChoice, VietnameseIsKeptForTheLifeOfTheProcess) {
    engine_.supported = {{"vi", true}};
    engine_.creates = {{"vi", true}};
    const auto first = cache_.get(engine_.source());
    clock_.advance(100000);
    EXPECT_EQ(cache_.get(engine_.source()), first);
    EXPECT_EQ(engine_.created, (std::vector<std::string>{"vi"}));
    EXPECT_TRUE(cache_.current()->is_vi);
}

TEST_F(RecognizerChoice, ProfileRecogniserIsChosenAgainAfter300Seconds) {
    engine_.supported = {{"vi", false}, {"vi-VN", false}};
    const auto first = cache_.get(engine_.source());
    const double created = cache_.current()->created;
    EXPECT_FALSE(cache_.current()->is_vi);
    clock_.advance(299);
    EXPECT_EQ(cache_.get(engine_.source()), first);
    clock_.advance(1);  // exactly 300 seconds after its creation
    engine_.supported["vi-VN"] = true;
    engine_.creates["vi-VN"] = true;
    EXPECT_NE(cache_.get(engine_.source()), first);
    EXPECT_EQ(engine_.created, (std::vector<std::string>{"profile", "vi-VN"}));
    EXPECT_TRUE(cache_.current()->is_vi);
    EXPECT_DOUBLE_EQ(cache_.current()->created, created + 300);
}

TEST_F(RecognizerChoice, FirstSupportedVietnameseTagDecides) {
    engine_.supported = {{"vi", true}, {"vi-VN", true}};
    engine_.creates = {{"vi", false}, {"vi-VN", true}};
    cache_.get(engine_.source());
    EXPECT_EQ(engine_.created, (std::vector<std::string>{"vi", "profile"}));
    EXPECT_FALSE(cache_.current()->is_vi);
}

TEST_F(RecognizerChoice, TagThatFailsIsSkipped) {
    engine_.supported = {{"vi-VN", true}};  // asking about "vi" fails
    engine_.creates = {{"vi-VN", true}};
    cache_.get(engine_.source());
    EXPECT_EQ(engine_.created, (std::vector<std::string>{"vi-VN"}));

    cache_.clear();
    engine_.created.clear();
    engine_.supported = {{"vi", true}, {"vi-VN", true}};
    engine_.create_fails = {{"vi", true}};
    cache_.get(engine_.source());
    EXPECT_EQ(engine_.created, (std::vector<std::string>{"vi failed", "vi-VN"}));
    EXPECT_TRUE(cache_.current()->is_vi);
}

TEST_F(RecognizerChoice, NoRecogniserKeepsWhatTheCacheHeld) {
    engine_.supported = {{"vi", false}, {"vi-VN", false}};
    const auto first = cache_.get(engine_.source());
    clock_.advance(400);
    engine_.profile_creates = false;
    try {
        cache_.get(engine_.source());
        FAIL() << "no recogniser, no error";
    } catch (const OcrUnavailable& e) {
        EXPECT_STREQ(e.what(), kNoLanguagePackMsg);
    }
    EXPECT_EQ(cache_.current()->recognizer, first);
}

TEST_F(RecognizerChoice, FailingProfileRequestIsNotUnavailability) {
    engine_.profile_fails = true;
    try {
        cache_.get(engine_.source());
        FAIL() << "the failure was swallowed";
    } catch (const OcrUnavailable&) {
        FAIL() << "a failed request reported as a missing language pack";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken"), std::string::npos);
    }
    EXPECT_FALSE(cache_.current().has_value());
}

}  // namespace
}  // namespace hdb::ocr
