// PNG through libpng. libpng reports errors by longjmp, so the functions
// that call it keep no object with a destructor between setjmp and the
// library calls; buffers are made by their callers.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "codec_linux.h"

namespace hdb::platform::codec {

namespace {

struct MemoryReader {
    std::string_view bytes;
    size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t size) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->bytes.size() - reader->at < size) {
        png_error(png, "file ends too early");
    }
    std::memcpy(out, reader->bytes.data() + reader->at, size);
    reader->at += size;
}

// The message of the last error, for the failure text.
void keep_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<char*>(png_get_error_ptr(png));
    std::strncpy(error, message, 199);
    error[199] = '\0';
    png_longjmp(png, 1);
}

void ignore_warning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng's reading or writing state and its picture information.
class PngHandles {
  public:
    PngHandles(bool writing, char* error)
        : writing_(writing),
          png_(writing ? png_create_write_struct(PNG_LIBPNG_VER_STRING, error, &keep_error,
                                                 &ignore_warning)
                       : png_create_read_struct(PNG_LIBPNG_VER_STRING, error, &keep_error,
                                                &ignore_warning)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
    ~PngHandles() {
        if (writing_) {
            png_destroy_write_struct(&png_, &info_);
        } else {
            png_destroy_read_struct(&png_, &info_, nullptr);
        }
    }
    PngHandles(const PngHandles&) = delete;
    PngHandles& operator=(const PngHandles&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    bool writing_;
    png_structp png_;
    png_infop info_;
};

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    PixelLayout layout = PixelLayout::Rgb;
};

bool read_header(png_structp png, png_infop info, Header& header) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    const int colour = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colour == PNG_COLOR_TYPE_GRAY) {
        header.layout = depth >= 2 && depth <= 8 ? PixelLayout::Gray : PixelLayout::Rgb;
    } else if ((colour & PNG_COLOR_MASK_ALPHA) != 0) {
        header.layout = PixelLayout::Rgba;
    } else {
        header.layout = PixelLayout::Rgb;
    }
    // Transparent entries of a palette and single transparent colours are
    // not opacity: they are left out (the pixels keep their colour).
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<size_t>(header.width) * 4;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    (void)info;
    return true;
}


}  // namespace

DecodedImage decode_png(std::string_view bytes, uint64_t max_pixels) {
    char error[200] = "damaged PNG data";
    PngHandles s(false, error);
    if (s.png() == nullptr || s.info() == nullptr) {
        return decode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    MemoryReader reader{bytes};
    png_set_read_fn(s.png(), &reader, &read_from_memory);
    Header header;
    if (!read_header(s.png(), s.info(), header)) {
        return decode_failure(CodecStatus::Failed, error);
    }
    DecodedImage out = blank_picture(header.width, header.height, max_pixels, header.layout);
    if (out.status != CodecStatus::Ok) {
        return out;
    }
    std::vector<png_bytep> rows;
    try {
        rows.resize(header.height);
    } catch (const std::bad_alloc&) {
        return decode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = out.raster.pixels.data() + y * header.width * 4;
    }
    if (!read_rows(s.png(), s.info(), rows.data())) {
        return decode_failure(CodecStatus::Failed, error);
    }
    return out;
}

namespace {

void write_to_memory(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void flush_nothing(png_structp /*png*/) {}

bool write_all(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
               int colour, png_bytepp rows, bool strip_filler, std::string_view icc) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, width, height, 8, colour, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!icc.empty()) {
        png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.data()),
                     static_cast<png_uint_32>(icc.size()));
    }
    png_write_info(png, info);
    if (colour != PNG_COLOR_TYPE_GRAY) {
        png_set_bgr(png);
    }
    if (strip_filler) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}


}  // namespace

EncodedImage encode_png(const BgraImage& image, PixelLayout layout, std::string_view icc) {
    char error[200] = "cannot write PNG";
    PngHandles s(true, error);
    if (s.png() == nullptr || s.info() == nullptr) {
        return encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    EncodedImage out;
    std::vector<uint8_t> grey;
    std::vector<png_bytep> rows;
    const size_t width = static_cast<size_t>(image.width);
    try {
        rows.resize(static_cast<size_t>(image.height));
        if (layout == PixelLayout::Gray) {
            grey.resize(width * rows.size());
            for (size_t i = 0; i < grey.size(); ++i) {
                grey[i] = image.pixels[i * 4];
            }
        }
    } catch (const std::bad_alloc&) {
        return encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = layout == PixelLayout::Gray
                      ? grey.data() + y * width
                      : const_cast<png_bytep>(image.pixels.data() + y * width * 4);
    }
    const int colour = layout == PixelLayout::Gray  ? PNG_COLOR_TYPE_GRAY
                       : layout == PixelLayout::Rgb ? PNG_COLOR_TYPE_RGB
                                                    : PNG_COLOR_TYPE_RGBA;
    png_set_write_fn(s.png(), &out.bytes, &write_to_memory, &flush_nothing);
    if (!write_all(s.png(), s.info(), static_cast<png_uint_32>(image.width),
                   static_cast<png_uint_32>(image.height), colour, rows.data(),
                   layout == PixelLayout::Rgb, icc)) {
        return encode_failure(std::strcmp(error, "out of memory") == 0 ? CodecStatus::OutOfMemory
                                                                       : CodecStatus::Failed,
                              error);
    }
    out.status = CodecStatus::Ok;
    return out;
}

}  // namespace hdb::platform::codec
