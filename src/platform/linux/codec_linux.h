#pragma once
// The native codecs behind platform/image_codec.h, one file per library.
#include <cstdint>
#include <string_view>

#include "platform/image_codec.h"

namespace hdb::platform::codec {

DecodedImage decode_png(std::string_view bytes, uint64_t max_pixels);
DecodedImage decode_jpeg(std::string_view bytes, uint64_t max_pixels);
DecodedImage decode_gif(std::string_view bytes, uint64_t max_pixels);
DecodedImage decode_bmp(std::string_view bytes, uint64_t max_pixels);
DecodedImage decode_webp(std::string_view bytes, uint64_t max_pixels);
DecodedImage decode_tiff(std::string_view bytes, uint64_t max_pixels);

EncodedImage encode_png(const BgraImage& image, PixelLayout layout, std::string_view icc);
EncodedImage encode_jpeg(const BgraImage& image, int quality, std::string_view icc);
EncodedImage encode_gif(const BgraImage& image, PixelLayout layout);
EncodedImage encode_bmp(const BgraImage& image, PixelLayout layout);
EncodedImage encode_webp(const BgraImage& image, int quality, std::string_view icc);
EncodedImage encode_tiff(const BgraImage& image, PixelLayout layout, std::string_view icc);

// A decoded picture of `width` x `height` with every pixel opaque black, or
// the status that says why it cannot be made.
DecodedImage blank_picture(uint64_t width, uint64_t height, uint64_t max_pixels,
                           PixelLayout layout);

inline DecodedImage decode_failure(CodecStatus status, std::string error) {
    return codec_failure<DecodedImage>(status, std::move(error));
}

inline EncodedImage encode_failure(CodecStatus status, std::string error) {
    return codec_failure<EncodedImage>(status, std::move(error));
}

}  // namespace hdb::platform::codec
