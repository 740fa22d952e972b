#pragma once
// The error that says no text recognition is usable on this computer. Its
// text is the Vietnamese message alone, shown unchanged inside the screen
// actions' own wording.
#include <stdexcept>
#include <string>

namespace hdb::ocr {

class OcrUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// No recogniser, neither Vietnamese nor for the user's profile languages.
inline constexpr const char* kNoLanguagePackMsg =
    "Windows chưa có gói nhận dạng chữ. Vào Settings > Time & Language > Language, thêm "
    "Tiếng Việt hoặc English (có mục Optical character recognition).";

// The Windows Runtime component through which the program reaches the OCR
// and bitmap interfaces.
inline constexpr const char* kOcrRuntimeLibrary = "Windows.Media.Ocr";

// The Windows Runtime OCR or bitmap interfaces cannot be loaded.
inline constexpr const char* kMissingLibraryMsg =
    "Thiếu thư viện Windows.Media.Ocr. Chạy lại script cài đặt.";

}  // namespace hdb::ocr
