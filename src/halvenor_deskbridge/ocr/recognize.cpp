#include "ocr/recognize.h"

#include <algorithm>
#include <stdexcept>

#include "ocr/engine.h"
#include "imaging/resize.h"
#include "platform/ocr.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "text/rounding.h"
#include "text/trim.h"

namespace hdb::ocr {

namespace {

constexpr int kUnknownLimit = 2600;  // when the engine reports 0
constexpr int kLargestEnlarged = 4000;
constexpr double kEnlargement = 2.0;
constexpr int kNoEnlargementDpi = 120;
constexpr int kDefaultDpi = 96;

int engine_limit() {
    const auto limit = platform::ocr_max_image_dimension();
    if (!limit) {
        throw std::runtime_error("Không đọc được cỡ ảnh lớn nhất của bộ nhận dạng chữ.");
    }
    return *limit == 0 ? kUnknownLimit : static_cast<int>(std::min<uint32_t>(*limit, INT32_MAX));
}

int scaled_side(int side, double scale) {
    return std::max<int>(1, static_cast<int>(text::truncate(side * scale).value_or(1)));
}

// The engine's lines with boxes multiplied by `inv`; lines without words
// are left out.
std::vector<Line> mapped_back(const std::vector<platform::OcrLine>& lines, double inv) {
    std::vector<Line> out;
    for (const auto& line : lines) {
        std::vector<Box> words;
        for (const auto& w : line.words) {
            words.emplace_back(w.text, w.x * inv, w.y * inv, w.width * inv, w.height * inv);
        }
        if (!words.empty()) {
            out.push_back(line_from_words(words, line.text));
        }
    }
    return out;
}

}  // namespace

double upscale_factor(std::pair<int, int> size, int limit, int dpi) {
    const int big = std::max(size.first, size.second);
    if (big > limit) {
        return static_cast<double>(limit) / big;
    }
    if (dpi >= kNoEnlargementDpi) {
        return 1.0;
    }
    if (2LL * big <= std::min(limit, kLargestEnlarged)) {
        return kEnlargement;
    }
    return 1.0;
}

int win_dpi() {
    const int dpi = platform::system_dpi();
    return dpi > 0 ? dpi : kDefaultDpi;
}

std::vector<Line> ocr_windows(const platform::BgraImage& img) {
    if (platform::ocr_runtime().status != platform::OcrStatus::Ok) {
        throw OcrUnavailable(kMissingLibraryMsg);
    }
    const auto recognizer = win_ocr_engine();
    const double scale = upscale_factor({img.width, img.height}, engine_limit(), win_dpi());
    platform::OcrResult result;
    if (scale != 1.0) {
        result = recognizer->recognize(
            imaging::resize_lanczos(img, scaled_side(img.width, scale), scaled_side(img.height, scale)));
    } else {
        result = recognizer->recognize(img);
    }
    if (result.status != platform::OcrStatus::Ok) {
        throw std::runtime_error("Nhận dạng chữ của Windows bị lỗi (" + result.reason + ").");
    }
    return mapped_back(result.lines, 1.0 / scale);
}

std::vector<Line> recognize(const platform::BgraImage& img) {
    auto lines = split_lines(ocr_windows(img));
    sort_reading_order(lines);
    return lines;
}

std::optional<bool> windows_has_vietnamese() {
    const auto languages = platform::ocr_languages();
    if (!languages) {
        return std::nullopt;
    }
    return std::any_of(languages->begin(), languages->end(), [](const std::string& tag) {
        return text::to_lower(tag).starts_with("vi");
    });
}

std::vector<std::string> install_vietnamese_arguments() {
    const std::string inner = std::string("Add-WindowsCapability -Online -Name '") +
                              kViOcrCapability +
                              "' | Out-Null; Write-Host 'Da cai xong goi doc chu Tieng Viet. "
                              "Hay khoi dong lai Claude.'; Start-Sleep -Seconds 4";
    const std::string outer =
        "Start-Process powershell -Verb RunAs -ArgumentList '-NoProfile','-Command',\"" + inner +
        "\"";
    return {"-NoProfile", "-Command", outer};
}

void install_vietnamese() {
    // PowerShell from the system folder, never a look-up on the search path,
    // since the command runs elevated once the user consents.
    const auto powershell = platform::system_program("powershell");
    if (!powershell) {
        throw std::runtime_error("Không tìm thấy PowerShell trên máy này.");
    }
    if (!platform::start_detached(*powershell, install_vietnamese_arguments())) {
        throw std::runtime_error("Không chạy được PowerShell để cài gói đọc chữ Tiếng Việt.");
    }
}

}  // namespace hdb::ocr
