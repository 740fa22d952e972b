#pragma once
// Text recognition of a screen image (the Windows OCR engine). Coordinates
// are real numbers in pixels of the image given, origin at its top-left.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace hdb::platform {

struct OcrWord {
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;
};

struct OcrLine {
    std::string text;  // as the engine gives it
    std::vector<OcrWord> words;
};

enum class OcrStatus {
    Ok,
    Unavailable,  // no engine, or no recogniser for the language
    Failed,       // the engine failed on this image
};

struct OcrResult {
    OcrStatus status = OcrStatus::Failed;
    std::string reason;          // why not Ok, for diagnostics
    std::vector<OcrLine> lines;  // only lines with at least one word, engine order
};

// Recognises `image` with a recogniser for `language` (a BCP-47 tag such as
// "vi" or "en-US"); an empty tag asks for the languages of the user's
// profile. Recognisers are created once per language and kept.
OcrResult recognize(const BgraImage& image, const std::string& language);

// Whether a recogniser for `language` can be made.
bool ocr_language_supported(const std::string& language);

// The tags of the installed recogniser languages (possibly none).
std::vector<std::string> ocr_languages();

// The largest width or height the engine accepts; 0 when unknown.
uint32_t ocr_max_image_dimension();

}  // namespace hdb::platform
