#pragma once
// Editing a picture file: the name an edit writes, and the edit itself
// (open, normalise, check the size, run the steps, write atomically, preview).
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/value.h"

namespace hdb::imaging {

// The accepted file suffixes, lower case.
inline constexpr std::array<std::string_view, 8> kImageExts = {
    ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".tif", ".tiff"};

// The largest width and height of the preview.
inline constexpr int kPreviewMax = 512;

// Whether `path` ends in one of kImageExts, in any letter case.
bool has_image_suffix(std::string_view path);

// The suffix of the last name of `path` with its dot, as written ("" for none).
std::string suffix_of(std::string_view path);
// The last name of `path`, and the folder that holds it ("/" and "\" both
// separate names).
std::string file_name_of(std::string_view path);
std::string folder_of(std::string_view path);

// The file an edit of `src` writes: `out` completed (home folder for a
// leading "~", the source's folder for a relative name, the source's suffix
// for a name without one), or, when `out` is empty, the first free
// "<stem>-da-sua<suffix>", "<stem>-da-sua-2<suffix>", ... beside the source.
std::string output_path(const std::string& src, const std::string& out);

// A failure to write the result (no space, no permission, a locked file):
// not a refusal of the edit, so it is not an ImageError.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct EditResult {
    std::string summary;  // "4032x3024 -> 1600x1200, 412 KB"
    std::string preview;  // a JPEG file, at most kPreviewMax on each side
};

// Edits `src` by the steps of `ops` (a list of step records) into `dest`.
// Throws ImageError for every refusal (before anything is written) and
// WriteError when the result cannot be written.
EditResult edit(const std::string& src, const json::Array& ops, const std::string& dest,
                int quality = 92);

// The size estimate after every step, from the step records alone; throws
// ImageError "<step>: ảnh sau bước này quá lớn (...)" when one exceeds the limit.
void check_final_size(double w, double h, const json::Array& ops);

// "1.0 MB" for 1 MiB and more, else "<KiB rounded> KB".
std::string size_text(uint64_t bytes);

}  // namespace hdb::imaging
