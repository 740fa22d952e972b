#pragma once
// Reading the text of a screen image with the Windows OCR engine: the
// recogniser (Vietnamese preferred, cached), scaling before recognition,
// mapping the boxes back, and the Vietnamese recognition pack.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ocr/box.h"
#include "ocr/unavailable.h"
#include "platform/image.h"

namespace hdb::ocr {

// The optional Windows capability that adds Vietnamese to the OCR engine.
inline constexpr const char* kViOcrCapability = "Language.OCR~~~vi-VN~0.0.1.0";

// The lines of `img` in reading order, cut where words stand far apart, in
// pixels of `img`. Throws OcrUnavailable when no recognition is usable, and
// std::runtime_error for any other failure of the engine.
std::vector<Line> recognize(const platform::BgraImage& img);

// The engine's lines (those with words), in the engine's order, in pixels of
// `img`; the image is scaled by upscale_factor for the engine and the boxes
// mapped back.
std::vector<Line> ocr_windows(const platform::BgraImage& img);

// The factor to scale an image of `size` (width, height) by before
// recognition: shrink to `limit`, else double small images on screens below
// 120 DPI, else 1.
double upscale_factor(std::pair<int, int> size, int limit, int dpi = 96);

// The system DPI; 96 when it cannot be read.
int win_dpi();

// Whether Windows has a Vietnamese recogniser; nullopt when it cannot tell.
std::optional<bool> windows_has_vietnamese();

// Starts the elevated installation of kViOcrCapability and returns at once.
// Throws std::runtime_error when PowerShell cannot be started.
void install_vietnamese();

// The PowerShell arguments that install_vietnamese passes.
std::vector<std::string> install_vietnamese_arguments();

}  // namespace hdb::ocr
