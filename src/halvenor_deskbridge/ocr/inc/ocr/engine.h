#pragma once
// The choice of the recogniser: a Vietnamese one when Windows has it, kept
// for the life of the process; otherwise one for the user's profile
// languages, chosen again once it is 300 seconds old (so a Vietnamese pack
// installed meanwhile is picked up).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ocr.h"

namespace hdb::ocr {

// Where recognisers come from: the platform's OCR engine, or a stand-in.
struct RecognizerSource {
    std::function<std::optional<bool>(const std::string&)> language_supported;
    std::function<platform::OcrRecognizerResult(const std::string&)> for_language;
    std::function<platform::OcrRecognizerResult()> for_user_profile;
};

RecognizerSource platform_source();

// The cached recogniser, whether it is Vietnamese, and its creation time in
// wall-clock seconds.
struct CachedRecognizer {
    std::shared_ptr<platform::OcrRecognizer> recognizer;
    bool is_vi = false;
    double created = 0;
};

// A cache slot: read and replaced whole under its lock, never held while a
// recogniser is being made (two callers that find it stale both choose one,
// and the slot keeps the one stored last).
class RecognizerCache {
  public:
    // The recogniser to use, cached or newly chosen from `source`. Throws
    // OcrUnavailable when none can be had (the slot keeps what it held), and
    // std::runtime_error when asking for the profile languages' one fails.
    std::shared_ptr<platform::OcrRecognizer> get(const RecognizerSource& source);
    std::optional<CachedRecognizer> current() const;
    void clear();

  private:
    mutable std::mutex lock_;
    std::optional<CachedRecognizer> slot_;
};

// The process's recogniser, from the platform's engine.
std::shared_ptr<platform::OcrRecognizer> win_ocr_engine();

// Empties the process's cache (tests).
void reset_win_engine();

}  // namespace hdb::ocr
