// Text recognition on the simulated desktop. The scene gives the text on
// screen with its boxes in screen pixels; recognising an image returns the
// words whose centre lies in the area of the last capture, moved to the
// image's origin and scaled by the image's size against that area (callers
// enlarge or shrink captures before recognition).
#include <algorithm>
#include <cctype>

#include "platform/ocr.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

// "vi" is served by an installed "vi-VN" recogniser, and the other way round.
bool serves(const std::string& installed, const std::string& wanted) {
    const auto base = [](const std::string& tag) { return tag.substr(0, tag.find('-')); };
    return sim::detail::same_ascii_text(installed, wanted) ||
           sim::detail::same_ascii_text(base(installed), wanted) ||
           sim::detail::same_ascii_text(installed, base(wanted));
}

// Whether an installed recogniser language serves `language`; "" asks for
// the profile languages, served by any installed one.
bool supported(const sim::Scene& s, const std::string& language) {
    if (language.empty()) {
        return !s.ocr.languages.empty();
    }
    return std::any_of(s.ocr.languages.begin(), s.ocr.languages.end(),
                       [&](const std::string& tag) { return serves(tag, language); });
}

std::vector<OcrLine> lines_in(const sim::Scene& s, const BgraImage& image) {
    const Rect& area = s.last_capture;
    std::vector<OcrLine> found;
    if (area.empty()) {
        return found;
    }
    const double sx = static_cast<double>(image.width) / area.width();
    const double sy = static_cast<double>(image.height) / area.height();
    for (const auto& line : s.ocr.lines) {
        OcrLine kept;
        for (const auto& w : line.words) {
            const double cx = w.x + w.width / 2;
            const double cy = w.y + w.height / 2;
            if (cx < area.left || cx >= area.right || cy < area.top || cy >= area.bottom) {
                continue;
            }
            kept.words.push_back({w.text, (w.x - area.left) * sx, (w.y - area.top) * sy,
                                  w.width * sx, w.height * sy});
        }
        if (kept.words.empty()) {
            continue;
        }
        if (kept.words.size() == line.words.size()) {
            kept.text = line.text;
        } else {
            for (const auto& w : kept.words) {
                kept.text += (kept.text.empty() ? "" : " ") + w.text;
            }
        }
        found.push_back(std::move(kept));
    }
    return found;
}

// A recogniser: it reads the scene as it is at each recognition.
class SimRecognizer : public OcrRecognizer {
  public:
    OcrResult recognize(const BgraImage& image) override {
        return sim::detail::with_scene([&](sim::Scene& s) {
            OcrResult result;
            if (s.ocr.fails || image.width <= 0 || image.height <= 0) {
                result.status = OcrStatus::Failed;
                result.reason = "recognition failed";
            } else {
                result.status = OcrStatus::Ok;
                result.lines = lines_in(s, image);
            }
            return result;
        });
    }
};

OcrRecognizerResult recognizer_for(const std::string& language) {
    return sim::detail::with_scene([&](sim::Scene& s) {
        OcrRecognizerResult result;
        if (!s.ocr.available) {
            result.reason = s.ocr.reason;
        } else {
            result.status = OcrStatus::Ok;
            if (supported(s, language)) {
                result.recognizer = std::make_shared<SimRecognizer>();
            }
        }
        return result;
    });
}

}  // namespace

OcrResult ocr_runtime() {
    return sim::detail::with_scene([](sim::Scene& s) {
        OcrResult result;
        result.status = s.ocr.available ? OcrStatus::Ok : OcrStatus::Unavailable;
        result.reason = s.ocr.available ? "" : s.ocr.reason;
        return result;
    });
}

std::optional<bool> ocr_language_supported(const std::string& tag) {
    return sim::detail::with_scene([&](sim::Scene& s) -> std::optional<bool> {
        if (!s.ocr.available) {
            return std::nullopt;
        }
        return supported(s, tag);
    });
}

OcrRecognizerResult ocr_recognizer_for_language(const std::string& tag) {
    return recognizer_for(tag);
}

OcrRecognizerResult ocr_recognizer_for_user_profile() {
    return recognizer_for("");
}

std::optional<std::vector<std::string>> ocr_languages() {
    return sim::detail::with_scene([](sim::Scene& s) -> std::optional<std::vector<std::string>> {
        if (!s.ocr.available) {
            return std::nullopt;
        }
        return s.ocr.languages;
    });
}

std::optional<uint32_t> ocr_max_image_dimension() {
    return sim::detail::with_scene([](sim::Scene& s) -> std::optional<uint32_t> {
        if (!s.ocr.available) {
            return std::nullopt;
        }
        return s.ocr.max_dimension;
    });
}

}  // namespace hdb::platform
