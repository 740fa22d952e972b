#pragma once
// Picture files to pixels and back: the Windows Imaging Component on
// Windows, libpng, libjpeg-turbo, giflib, libwebp, libtiff and stb_image
// (bitmaps) natively. Only the pixels cross here; what the container says
// around them (format, size, orientation, colour profile) is read by the
// caller's own portable code. Nothing here throws: running out of memory
// comes back as a status too.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image.h"

namespace hdb::platform {

enum class ImageFormat { Png, Jpeg, Gif, Bmp, Webp, Tiff };

// How the file stores its pixels, reduced to the three layouts the edit
// steps know: Gray is 8-bit grey without opacity, Rgba any picture with an
// opacity channel (grey or colour), Rgb everything else (palettes, with or
// without a transparent entry, CMYK, 16-bit grey and the rest).
enum class PixelLayout { Gray, Rgb, Rgba };

enum class CodecStatus { Ok, TooLarge, OutOfMemory, Failed, Unsupported };

struct DecodedImage {
    CodecStatus status = CodecStatus::Failed;
    // Blue, green, red, opacity; opacity 255 everywhere unless the layout is Rgba.
    BgraImage raster;
    PixelLayout layout = PixelLayout::Rgb;
    std::string error;  // the codec's own words when the status is not Ok
};

// Decodes the first frame of `bytes`, read as `format`. A picture of more
// than `max_pixels` pixels is refused with TooLarge before its pixels are
// allocated.
DecodedImage decode_image(std::string_view bytes, ImageFormat format, uint64_t max_pixels);

struct EncodedImage {
    CodecStatus status = CodecStatus::Failed;
    std::string bytes;
    std::string error;
};

// A decoding or encoding result that says why it failed.
template <class Result>
Result codec_failure(CodecStatus status, std::string error) {
    Result out;
    out.status = status;
    out.error = std::move(error);
    return out;
}

struct EncodeOptions {
    int quality = 92;    // 1..100, JPEG and WebP
    std::string_view icc;  // embedded where the format and the codec can hold one
};

// Encodes `image` in `layout`: Gray writes its blue channel as grey, Rgb
// drops opacity, Rgba keeps it where the format can hold it. JPEG always
// writes three colour channels with optimised Huffman tables where the codec
// offers them.
EncodedImage encode_image(const BgraImage& image, PixelLayout layout, ImageFormat format,
                          const EncodeOptions& options);

// Whether this build can write `format` at all (Windows' own components
// have no WebP writer).
bool can_encode(ImageFormat format);

}  // namespace hdb::platform
