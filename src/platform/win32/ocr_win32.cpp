// The Windows OCR engine is not built into this back-end yet: every request
// reports it unavailable, never an empty success.
#include "platform/ocr.h"

namespace hdb::platform {

namespace {

constexpr const char* kNoEngine = "the Windows OCR engine is not available in this build";

}  // namespace

OcrResult ocr_runtime() {
    return {OcrStatus::Unavailable, kNoEngine, {}};
}

std::optional<bool> ocr_language_supported(const std::string&) {
    return std::nullopt;
}

OcrRecognizerResult ocr_recognizer_for_language(const std::string&) {
    return {nullptr, OcrStatus::Failed, kNoEngine};
}

OcrRecognizerResult ocr_recognizer_for_user_profile() {
    return {nullptr, OcrStatus::Failed, kNoEngine};
}

std::optional<std::vector<std::string>> ocr_languages() {
    return std::nullopt;
}

std::optional<uint32_t> ocr_max_image_dimension() {
    return std::nullopt;
}

}  // namespace hdb::platform
