#include "ocr/engine.h"

#include <array>
#include <stdexcept>

#include "ocr/unavailable.h"
#include "platform/clock.h"

namespace hdb::ocr {

namespace {

constexpr std::array<const char*, 2> kVietnameseTags = {"vi", "vi-VN"};
constexpr double kOtherLanguageLifetime = 300.0;

// The first Vietnamese tag the engine supports and answers for decides: its
// recogniser, or none even when a later tag would have given one. A tag
// whose language, question or creation fails is skipped.
std::shared_ptr<platform::OcrRecognizer> vietnamese_recognizer(const RecognizerSource& source) {
    for (const char* tag : kVietnameseTags) {
        if (!source.language_supported(tag).value_or(false)) {
            continue;
        }
        auto made = source.for_language(tag);
        if (made.status == platform::OcrStatus::Ok) {
            return made.recognizer;
        }
    }
    return nullptr;
}

RecognizerCache& process_cache() {
    static RecognizerCache cache;
    return cache;
}

}  // namespace

RecognizerSource platform_source() {
    return {platform::ocr_language_supported, platform::ocr_recognizer_for_language,
            platform::ocr_recognizer_for_user_profile};
}

std::shared_ptr<platform::OcrRecognizer> RecognizerCache::get(const RecognizerSource& source) {
    if (const auto cached = current()) {
        if (cached->is_vi || platform::clock().wall() - cached->created < kOtherLanguageLifetime) {
            return cached->recognizer;
        }
    }
    auto recognizer = vietnamese_recognizer(source);
    const bool is_vi = recognizer != nullptr;
    if (!is_vi) {
        const auto profile = source.for_user_profile();
        if (profile.status != platform::OcrStatus::Ok) {
            throw std::runtime_error("Không tạo được bộ nhận dạng chữ của Windows (" +
                                     profile.reason + ").");
        }
        recognizer = profile.recognizer;
    }
    if (recognizer == nullptr) {
        throw OcrUnavailable(kNoLanguagePackMsg);
    }
    const std::lock_guard hold(lock_);
    slot_ = CachedRecognizer{recognizer, is_vi, platform::clock().wall()};
    return recognizer;
}

std::optional<CachedRecognizer> RecognizerCache::current() const {
    const std::lock_guard hold(lock_);
    return slot_;
}

void RecognizerCache::clear() {
    const std::lock_guard hold(lock_);
    slot_.reset();
}

std::shared_ptr<platform::OcrRecognizer> win_ocr_engine() {
    return process_cache().get(platform_source());
}

void reset_win_engine() {
    process_cache().clear();
}

}  // namespace hdb::ocr
