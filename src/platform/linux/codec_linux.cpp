// The native codecs: each format goes to its Debian library; bitmaps go to
// stb_image (reading) and stb_image_write (writing).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <memory>
#include <new>

#include "codec_linux.h"
#include "platform/image_codec.h"

namespace hdb::platform {

namespace codec {

DecodedImage blank_picture(uint64_t width, uint64_t height, uint64_t max_pixels,
                           PixelLayout layout) {
    if (width == 0 || height == 0) {
        return decode_failure(CodecStatus::Failed, "picture has no pixels");
    }
    if (width > max_pixels / height) {
        return decode_failure(CodecStatus::TooLarge, "picture is too large");
    }
    DecodedImage out;
    try {
        out.raster.width = static_cast<int>(width);
        out.raster.height = static_cast<int>(height);
        out.raster.pixels.assign(width * height * 4, 0);
    } catch (const std::bad_alloc&) {
        return decode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    for (size_t i = 3; i < out.raster.pixels.size(); i += 4) {
        out.raster.pixels[i] = 0xFF;
    }
    out.layout = layout;
    out.status = CodecStatus::Ok;
    return out;
}

DecodedImage decode_bmp(std::string_view bytes, uint64_t max_pixels) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, size, &width, &height, &channels) == 0) {
        return decode_failure(CodecStatus::Failed, stbi_failure_reason());
    }
    DecodedImage out = blank_picture(static_cast<uint64_t>(width), static_cast<uint64_t>(height),
                                     max_pixels, PixelLayout::Rgb);
    if (out.status != CodecStatus::Ok) {
        return out;
    }
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgba(
        stbi_load_from_memory(data, size, &width, &height, &channels, 4), &stbi_image_free);
    if (!rgba || width != out.raster.width || height != out.raster.height) {
        return decode_failure(CodecStatus::Failed, stbi_failure_reason());
    }
    bool translucent = false;
    auto& px = out.raster.pixels;
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = rgba.get()[i + 2];
        px[i + 1] = rgba.get()[i + 1];
        px[i + 2] = rgba.get()[i];
        px[i + 3] = channels == 4 ? rgba.get()[i + 3] : 0xFF;
        translucent = translucent || px[i + 3] != 0xFF;
    }
    out.layout = translucent ? PixelLayout::Rgba : PixelLayout::Rgb;
    return out;
}

namespace {

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<EncodedImage*>(context);
    if (out->status != CodecStatus::Ok) {
        return;
    }
    try {
        out->bytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        out->status = CodecStatus::OutOfMemory;
        out->error = "out of memory";
    }
}

}  // namespace

EncodedImage encode_bmp(const BgraImage& image, PixelLayout layout) {
    const int channels = layout == PixelLayout::Rgba ? 4 : 3;
    EncodedImage out;
    out.status = CodecStatus::Ok;
    try {
        std::vector<uint8_t> samples(static_cast<size_t>(image.width) * image.height * channels);
        for (size_t i = 0, o = 0; i < image.pixels.size(); i += 4, o += channels) {
            samples[o] = image.pixels[i + 2];
            samples[o + 1] = image.pixels[i + 1];
            samples[o + 2] = image.pixels[i];
            if (channels == 4) {
                samples[o + 3] = image.pixels[i + 3];
            }
        }
        if (stbi_write_bmp_to_func(&append_bytes, &out, image.width, image.height, channels,
                                   samples.data()) == 0 &&
            out.status == CodecStatus::Ok) {
            return encode_failure(CodecStatus::Failed, "cannot write the bitmap");
        }
    } catch (const std::bad_alloc&) {
        return encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    return out;
}

}  // namespace codec

namespace {

DecodedImage decode_as(std::string_view bytes, ImageFormat format, uint64_t max_pixels) {
    switch (format) {
        case ImageFormat::Png:
            return codec::decode_png(bytes, max_pixels);
        case ImageFormat::Jpeg:
            return codec::decode_jpeg(bytes, max_pixels);
        case ImageFormat::Gif:
            return codec::decode_gif(bytes, max_pixels);
        case ImageFormat::Bmp:
            return codec::decode_bmp(bytes, max_pixels);
        case ImageFormat::Webp:
            return codec::decode_webp(bytes, max_pixels);
        case ImageFormat::Tiff:
            return codec::decode_tiff(bytes, max_pixels);
        default:
            return codec::decode_failure(CodecStatus::Unsupported, "unknown format");
    }
}

EncodedImage encode_as(const BgraImage& image, PixelLayout layout, ImageFormat format,
                       const EncodeOptions& options) {
    switch (format) {
        case ImageFormat::Png:
            return codec::encode_png(image, layout, options.icc);
        case ImageFormat::Jpeg:
            return codec::encode_jpeg(image, options.quality, options.icc);
        case ImageFormat::Gif:
            return codec::encode_gif(image, layout);
        case ImageFormat::Bmp:
            return codec::encode_bmp(image, layout);
        case ImageFormat::Webp:
            return codec::encode_webp(image, options.quality, options.icc);
        case ImageFormat::Tiff:
            return codec::encode_tiff(image, layout, options.icc);
        default:
            return codec::encode_failure(CodecStatus::Unsupported, "unknown format");
    }
}

}  // namespace

DecodedImage decode_image(std::string_view bytes, ImageFormat format, uint64_t max_pixels) {
    try {
        return decode_as(bytes, format, max_pixels);
    } catch (const std::bad_alloc&) {
        return codec::decode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
}

EncodedImage encode_image(const BgraImage& image, PixelLayout layout, ImageFormat format,
                          const EncodeOptions& options) {
    try {
        return encode_as(image, layout, format, options);
    } catch (const std::bad_alloc&) {
        return codec::encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
}

bool can_encode(ImageFormat /*format*/) { return true; }

}  // namespace hdb::platform
