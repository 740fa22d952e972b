// JPEG through libjpeg-turbo. Its errors end in longjmp back to the
// function that set the jump; those functions hold no object with a
// destructor.
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "codec_linux.h"

namespace hdb::platform::codec {

namespace {

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void trap_error(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

void ignore_message(j_common_ptr /*info*/, int /*level*/) {}

ErrorTrap* install_trap(ErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = &trap_error;
    trap.manager.emit_message = &ignore_message;
    std::strcpy(trap.message, "damaged JPEG data");
    return &trap;
}

bool read_header(jpeg_decompress_struct& info, ErrorTrap& trap, std::string_view bytes) {
    if (setjmp(trap.jump)) {
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    return true;
}

bool read_rows(jpeg_decompress_struct& info, ErrorTrap& trap, uint8_t* pixels, uint8_t* cmyk_row) {
    if (setjmp(trap.jump)) {
        return false;
    }
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    while (info.output_scanline < info.output_height) {
        uint8_t* row = pixels + info.output_scanline * stride;
        JSAMPROW target = cmyk_row != nullptr ? cmyk_row : row;
        jpeg_read_scanlines(&info, &target, 1);
        if (cmyk_row != nullptr) {
            // Adobe's files store the inks inverted.
            const bool inverted = info.saw_Adobe_marker != 0;
            for (size_t x = 0; x < info.output_width; ++x) {
                int ink[4];
                for (int c = 0; c < 4; ++c) {
                    ink[c] = inverted ? 255 - cmyk_row[x * 4 + c] : cmyk_row[x * 4 + c];
                }
                const int keep = 255 - ink[3];
                for (int c = 0; c < 3; ++c) {  // cyan, magenta, yellow -> red, green, blue
                    row[x * 4 + 2 - c] = static_cast<uint8_t>((255 - ink[c]) * keep / 255);
                }
                row[x * 4 + 3] = 0xFF;
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

class Decompress {
  public:
    Decompress() { std::memset(&info_, 0, sizeof info_); }
    ~Decompress() { jpeg_destroy_decompress(&info_); }
    Decompress(const Decompress&) = delete;
    Decompress& operator=(const Decompress&) = delete;
    jpeg_decompress_struct& info() { return info_; }

  private:
    jpeg_decompress_struct info_;
};

}  // namespace

DecodedImage decode_jpeg(std::string_view bytes, uint64_t max_pixels) {
    ErrorTrap trap;
    Decompress d;
    d.info().err = &install_trap(trap)->manager;
    if (!read_header(d.info(), trap, bytes)) {
        return decode_failure(CodecStatus::Failed, trap.message);
    }
    const PixelLayout layout =
        d.info().jpeg_color_space == JCS_GRAYSCALE ? PixelLayout::Gray : PixelLayout::Rgb;
    DecodedImage out = blank_picture(d.info().image_width, d.info().image_height, max_pixels, layout);
    if (out.status != CodecStatus::Ok) {
        return out;
    }
    std::vector<uint8_t> cmyk_row;
    try {
        if (d.info().out_color_space == JCS_CMYK) {
            cmyk_row.resize(static_cast<size_t>(d.info().image_width) * 4);
        }
    } catch (const std::bad_alloc&) {
        return decode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    if (!read_rows(d.info(), trap, out.raster.pixels.data(),
                   cmyk_row.empty() ? nullptr : cmyk_row.data())) {
        return decode_failure(CodecStatus::Failed, trap.message);
    }
    return out;
}

namespace {

bool write_all(jpeg_compress_struct& info, ErrorTrap& trap, const BgraImage& image, int quality,
               std::string_view icc, unsigned char** buffer, unsigned long* size) {
    if (setjmp(trap.jump)) {
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    if (!icc.empty()) {
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.data()),
                               static_cast<unsigned int>(icc.size()));
    }
    const size_t stride = static_cast<size_t>(image.width) * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

class Compress {
  public:
    Compress() { std::memset(&info_, 0, sizeof info_); }
    ~Compress() {
        jpeg_destroy_compress(&info_);
        std::free(buffer_);
    }
    Compress(const Compress&) = delete;
    Compress& operator=(const Compress&) = delete;
    jpeg_compress_struct& info() { return info_; }
    unsigned char** buffer() { return &buffer_; }
    unsigned long* size() { return &size_; }
    std::string_view bytes() const { return {reinterpret_cast<const char*>(buffer_), size_}; }

  private:
    jpeg_compress_struct info_;
    unsigned char* buffer_ = nullptr;
    unsigned long size_ = 0;
};

}  // namespace

EncodedImage encode_jpeg(const BgraImage& image, int quality, std::string_view icc) {
    ErrorTrap trap;
    Compress c;
    c.info().err = &install_trap(trap)->manager;
    if (!write_all(c.info(), trap, image, quality, icc, c.buffer(), c.size())) {
        return encode_failure(CodecStatus::Failed, trap.message);
    }
    EncodedImage out;
    try {
        out.bytes.assign(c.bytes());
    } catch (const std::bad_alloc&) {
        return encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    out.status = CodecStatus::Ok;
    return out;
}

}  // namespace hdb::platform::codec
