// The Windows OCR engine is not built into this back-end yet: every request
// reports it unavailable, never an empty success.
#include "platform/ocr.h"

namespace hdb::platform {

namespace {

constexpr const char* kNoEngine = "the Windows OCR engine is not available in this build";

}  // namespace

OcrResult recognize(const BgraImage&, const std::string&) {
    return {OcrStatus::Unavailable, kNoEngine, {}};
}

bool ocr_language_supported(const std::string&) {
    return false;
}

std::vector<std::string> ocr_languages() {
    return {};
}

uint32_t ocr_max_image_dimension() {
    return 0;
}

}  // namespace hdb::platform
