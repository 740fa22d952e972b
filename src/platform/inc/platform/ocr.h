#pragma once
// Text recognition of a screen image (the Windows OCR engine). Coordinates
// are real numbers in pixels of the image given, origin at its top-left.
// Nothing here throws: failures come back as values with a reason.
#include <cstdint>
#include <memory>
#include <optional>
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
    Failed,       // the engine failed
};

struct OcrResult {
    OcrStatus status = OcrStatus::Failed;
    std::string reason;          // why not Ok, for diagnostics
    std::vector<OcrLine> lines;  // only lines with at least one word, engine order
};

// One recogniser (an OcrEngine instance). It may be shared by threads.
class OcrRecognizer {
  public:
    virtual ~OcrRecognizer() = default;
    // Recognises `image` (RecognizeAsync on a premultiplied BGRA8 bitmap
    // copied from its pixels) and blocks the calling thread until the
    // operation has completed: Ok or Failed.
    virtual OcrResult recognize(const BgraImage& image) = 0;
};

struct OcrRecognizerResult {
    std::shared_ptr<OcrRecognizer> recognizer;  // null when none could be made
    OcrStatus status = OcrStatus::Failed;       // Failed: the request itself failed
    std::string reason;
};

// Whether the OCR and bitmap interfaces of the Windows Runtime can be
// loaded: Ok, or Unavailable with the reason.
OcrResult ocr_runtime();

// OcrEngine.IsLanguageSupported for a language tag ("vi", "en-US");
// nullopt when making the language or asking failed.
std::optional<bool> ocr_language_supported(const std::string& tag);

// OcrEngine.TryCreateFromLanguage: Ok with a recogniser or with none, or
// Failed.
OcrRecognizerResult ocr_recognizer_for_language(const std::string& tag);

// OcrEngine.TryCreateFromUserProfileLanguages: Ok with a recogniser or with
// none, or Failed.
OcrRecognizerResult ocr_recognizer_for_user_profile();

// The tags of OcrEngine.AvailableRecognizerLanguages (possibly none);
// nullopt when the interface cannot be loaded or the call fails.
std::optional<std::vector<std::string>> ocr_languages();

// OcrEngine.MaxImageDimension; nullopt when it cannot be read.
std::optional<uint32_t> ocr_max_image_dimension();

}  // namespace hdb::platform
