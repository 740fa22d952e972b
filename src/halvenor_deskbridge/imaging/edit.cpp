#include "imaging/edit.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <new>

#include "imaging/container.h"
#include "imaging/error.h"
#include "imaging/pixels.h"
#include "imaging/steps.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/image_codec.h"
#include "platform/paths.h"
#include "text/rounding.h"
#include "text/trim.h"

namespace hdb::imaging {

namespace {

using platform::CodecStatus;
using platform::ImageFormat;
using platform::PixelLayout;

using platform::is_path_separator;
using platform::join_name;

// Where the last name of the path begins.
size_t name_start(std::string_view path) {
    const size_t after_separator = path.size() - platform::file_name(path).size();
    if (after_separator > 0) {
        return after_separator;
    }
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;  // "C:name"
}

// The separator the path is written with: the one before its last name.
char separator_of(std::string_view path) {
    const size_t after_separator = path.size() - platform::file_name(path).size();
    return after_separator > 0 ? path[after_separator - 1] : '\\';
}

// A drive with its root ("C:\", "c:/"), a network share, or a POSIX root.
bool is_absolute(std::string_view p) {
    if (p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) != 0 && p[1] == ':' &&
        is_path_separator(p[2])) {
        return true;
    }
    if (p.size() >= 2 && is_path_separator(p[0]) && is_path_separator(p[1])) {
        return true;
    }
    return !p.empty() && p[0] == '/';
}

std::string with_home(const std::string& p) {
    if (p.empty() || p[0] != '~' || (p.size() > 1 && !is_path_separator(p[1]))) {
        return p;
    }
    const std::optional<std::string> home = platform::known_folder(platform::Folder::Profile);
    if (!home) {
        return p;
    }
    return p.size() == 1 ? *home
                         : join_name(*home, std::string_view(p).substr(2), separator_of(*home));
}

std::optional<ImageFormat> format_for(const std::string& lower_suffix) {
    if (lower_suffix == ".png") {
        return ImageFormat::Png;
    }
    if (lower_suffix == ".jpg" || lower_suffix == ".jpeg") {
        return ImageFormat::Jpeg;
    }
    if (lower_suffix == ".gif") {
        return ImageFormat::Gif;
    }
    if (lower_suffix == ".bmp") {
        return ImageFormat::Bmp;
    }
    if (lower_suffix == ".webp") {
        return ImageFormat::Webp;
    }
    if (lower_suffix == ".tif" || lower_suffix == ".tiff") {
        return ImageFormat::Tiff;
    }
    return std::nullopt;
}

[[noreturn]] void refuse(const std::string& message) { throw ImageError(message); }

constexpr uint64_t kDecodeLimit = 2 * kMaxPixels;
// A file beyond this cannot hold a picture the decoder would accept.
constexpr uint64_t kFileLimit = 4 * kDecodeLimit + (64u << 20);

Mode mode_of(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Gray:
            return Mode::L;
        case PixelLayout::Rgba:
            return Mode::Rgba;
        default:
            return Mode::Rgb;
    }
}

PixelLayout layout_of(Mode mode) {
    switch (mode) {
        case Mode::L:
            return PixelLayout::Gray;
        case Mode::Rgba:
            return PixelLayout::Rgba;
        default:
            return PixelLayout::Rgb;
    }
}

Picture upright(Picture p, int orientation) {
    switch (orientation) {
        case 2:
            return flip_left_right(p);
        case 3:
            return quarter_turns(p, 2);
        case 4:
            return flip_top_bottom(p);
        case 5:
            return transpose(p);
        case 6:
            return quarter_turns(p, 3);  // 90 degrees clockwise
        case 7:
            return transverse(p);
        case 8:
            return quarter_turns(p, 1);
        default:
            return p;
    }
}

struct Opened {
    Picture picture;
    std::string icc;
};

Opened open_picture(const std::string& src) {
    const std::optional<uint64_t> size = platform::file_size(src);
    if (size && *size > kFileLimit) {
        refuse("ảnh quá lớn");
    }
    platform::ReadResult file = platform::read_file(src);
    switch (file.status) {
        case platform::ReadStatus::Ok:
            break;
        case platform::ReadStatus::NotFound:
            refuse("không đọc được ảnh (không có tệp " + src + ")");
        default:
            refuse("không đọc được ảnh (không mở được tệp " + src + ")");
    }
    const std::optional<Container> container = read_container(file.bytes);
    if (!container) {
        refuse("không đọc được ảnh (không nhận ra định dạng ảnh của tệp " + src + ")");
    }
    if (container->width > 0 && container->height > 0 &&
        container->width > kDecodeLimit / container->height) {
        refuse("ảnh quá lớn");
    }
    platform::DecodedImage decoded = platform::decode_image(file.bytes, container->format, kDecodeLimit);
    switch (decoded.status) {
        case CodecStatus::Ok:
            break;
        case CodecStatus::TooLarge:
        case CodecStatus::OutOfMemory:
            refuse("ảnh quá lớn");
        default:
            refuse("không đọc được ảnh (" + decoded.error + ")");
    }
    Picture p{std::move(decoded.raster), mode_of(decoded.layout)};
    return {upright(std::move(p), container->orientation), container->icc};
}

std::string size_of(const Picture& p) {
    return std::to_string(p.width()) + "x" + std::to_string(p.height());
}

void write_output(const Picture& p, ImageFormat format, const std::string& dest, int quality,
                  const std::string& icc) {
    const bool jpeg = format == ImageFormat::Jpeg;
    const Picture written = jpeg ? to_rgb(p) : p;
    platform::EncodeOptions options;
    options.quality = std::clamp(quality, 1, 100);
    options.icc = icc;
    const platform::EncodedImage encoded = platform::encode_image(
        written.raster, jpeg ? PixelLayout::Rgb : layout_of(written.mode), format, options);
    switch (encoded.status) {
        case CodecStatus::Ok:
            break;
        case CodecStatus::OutOfMemory:
            refuse("ảnh hoặc chữ quá lớn, hãy làm nhỏ hơn");
        default:
            throw WriteError("Không ghi được ảnh " + dest + " (" + encoded.error + ")");
    }
    const std::string folder = folder_of(dest);
    if (!folder.empty() && !platform::is_directory(folder) && !platform::create_directories(folder)) {
        throw WriteError("Không tạo được thư mục " + folder);
    }
    // Through a new file of its own beside the destination, never through
    // whatever already has a name there.
    if (!platform::replace_file(dest, encoded.bytes)) {
        throw WriteError("Không ghi được tệp " + dest);
    }
}

std::string preview_of(const Picture& p) {
    Picture shown = to_rgb(p);
    const double scale = std::min(static_cast<double>(kPreviewMax) / p.width(),
                                  static_cast<double>(kPreviewMax) / p.height());
    if (scale < 1.0) {
        const auto w = std::max<int64_t>(1, text::round_half_even(p.width() * scale).value_or(1));
        const auto h = std::max<int64_t>(1, text::round_half_even(p.height() * scale).value_or(1));
        shown = resize(shown, static_cast<int>(w), static_cast<int>(h));
    }
    platform::EncodeOptions options;
    options.quality = 80;
    platform::EncodedImage encoded =
        platform::encode_image(shown.raster, PixelLayout::Rgb, ImageFormat::Jpeg, options);
    if (encoded.status != CodecStatus::Ok) {
        refuse("ảnh hoặc chữ quá lớn, hãy làm nhỏ hơn");
    }
    return std::move(encoded.bytes);
}

}  // namespace

std::string file_name_of(std::string_view path) { return std::string(path.substr(name_start(path))); }

std::string folder_of(std::string_view path) {
    size_t end = name_start(path);
    // The separator goes, unless it is the root's own ("C:\", "/").
    if (end > 0 && is_path_separator(path[end - 1]) && end - 1 > 0 &&
        !(end - 1 == 2 && path[1] == ':')) {
        --end;
    }
    return std::string(path.substr(0, end));
}

std::string suffix_of(std::string_view path) {
    const std::string_view name = path.substr(name_start(path));
    // Leading dots belong to the name (".png" alone has no suffix).
    const size_t first = name.find_first_not_of('.');
    const size_t dot = name.rfind('.');
    if (first == std::string_view::npos || dot == std::string_view::npos || dot < first) {
        return "";
    }
    return std::string(name.substr(dot));
}

bool has_image_suffix(std::string_view path) {
    return format_for(text::to_lower(suffix_of(path))).has_value();
}

std::string output_path(const std::string& src, const std::string& out) {
    const std::string folder = folder_of(src);
    const char separator = separator_of(src);
    const std::string suffix = suffix_of(src);
    if (!out.empty()) {
        std::string p = with_home(out);
        if (!is_absolute(p)) {
            p = join_name(folder, p, separator);
        }
        if (suffix_of(p).empty()) {
            p += suffix;
        }
        return p;
    }
    const std::string name = src.substr(name_start(src));
    const std::string stem = name.substr(0, name.size() - suffix.size());
    std::string p = join_name(folder, stem + "-da-sua" + suffix, separator);
    for (int i = 2; platform::file_exists(p); ++i) {
        p = join_name(folder, stem + "-da-sua-" + std::to_string(i) + suffix, separator);
    }
    return p;
}

std::string size_text(uint64_t bytes) {
    const double kb = static_cast<double>(bytes) / 1024;
    char buffer[64];
    if (kb >= 1024) {
        std::snprintf(buffer, sizeof buffer, "%.1f MB", kb / 1024);
    } else {
        std::snprintf(buffer, sizeof buffer, "%" PRId64 " KB", text::round_half_even(kb).value_or(0));
    }
    return buffer;
}

void check_final_size(double w, double h, const json::Array& ops) {
    for (const json::Value& op : ops) {
        if (!op.is_object()) {
            continue;
        }
        const json::Value* name_value = op.get("op");
        const std::string name =
            text::to_lower(text::trim(name_value != nullptr ? text_of(*name_value) : std::string()));
        // A value that is no finite number ends the estimate: the step itself
        // reports it when it runs.
        auto number = [&op](std::string_view key) -> std::optional<double> {
            const json::Value* v = op.get(key);
            if (v == nullptr) {
                return std::nullopt;
            }
            const std::optional<double> n = number_of(*v);
            return n && std::isfinite(*n) ? n : std::nullopt;
        };
        if (name == "rotate") {
            const json::Value* given = op.get("degrees");
            const std::optional<double> degrees = given != nullptr ? number("degrees") : 90.0;
            if (!degrees) {
                return;
            }
            const double a = *degrees * std::numbers::pi / 180.0;
            const double nw = std::abs(w * std::cos(a)) + std::abs(h * std::sin(a));
            const double nh = std::abs(w * std::sin(a)) + std::abs(h * std::cos(a));
            w = nw;
            h = nh;
        } else if (name == "resize") {
            auto given = [&op](const char* key) { return op.get(key) != nullptr; };
            if (given("max")) {
                const std::optional<double> m = number("max");
                if (!m || std::max(w, h) == 0) {
                    return;
                }
                double s = *m / std::max(w, h);
                if (!json::truthy(op.get("enlarge"))) {
                    s = std::min(1.0, s);
                }
                w *= s;
                h *= s;
            } else if (given("percent")) {
                const std::optional<double> percent = number("percent");
                if (!percent) {
                    return;
                }
                w = w * *percent / 100;
                h = h * *percent / 100;
            } else if (given("width") || given("height")) {
                const std::optional<double> nw = number("width");
                const std::optional<double> nh = number("height");
                if ((given("width") && !nw) || (given("height") && !nh)) {
                    return;
                }
                if (nw && nh) {
                    w = *nw;
                    h = *nh;
                } else if (nw && w != 0) {
                    h = h * nw.value() / w;
                    w = nw.value();
                } else if (nh && h != 0) {
                    w = w * nh.value() / h;
                    h = nh.value();
                } else {
                    return;
                }
            }
        }
        if (w * h > static_cast<double>(kMaxPixels)) {
            refuse(name + ": ảnh sau bước này quá lớn (" +
                   std::to_string(text::round_half_even(w).value_or(0)) + "x" +
                   std::to_string(text::round_half_even(h).value_or(0)) +
                   "), hãy thu nhỏ trước (resize)");
        }
    }
}

EditResult edit(const std::string& src, const json::Array& ops, const std::string& dest,
                int quality) {
    const std::string suffix = suffix_of(dest);
    const std::optional<ImageFormat> format = format_for(text::to_lower(suffix));
    if (!format) {
        refuse("đuôi tệp " + (suffix.empty() ? std::string("(trống)") : suffix) + " không phải ảnh");
    }
    if (!platform::can_encode(*format)) {
        refuse("đuôi tệp " + suffix + ": máy này không ghi được loại ảnh này, hãy chọn .png hoặc .jpg");
    }
    Opened opened = [&] {
        try {
            return open_picture(src);
        } catch (const std::bad_alloc&) {
            refuse("ảnh quá lớn");
        }
    }();
    Picture& p = opened.picture;
    const std::string before = size_of(p);
    check_final_size(p.width(), p.height(), ops);
    try {
        for (const json::Value& op : ops) {
            p = apply_step(p, op);
        }
        write_output(p, *format, dest, quality, opened.icc);
        const std::optional<uint64_t> written = platform::file_size(dest);
        return {before + " -> " + size_of(p) + ", " + size_text(written.value_or(0)), preview_of(p)};
    } catch (const std::bad_alloc&) {
        refuse("ảnh hoặc chữ quá lớn, hãy làm nhỏ hơn");
    }
}

}  // namespace hdb::imaging
