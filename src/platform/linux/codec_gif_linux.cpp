// GIF through giflib: the first frame, drawn on the file's screen.
#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "codec_linux.h"
#include "platform/palette.h"

namespace hdb::platform::codec {

namespace {

std::string gif_error(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "damaged GIF data";
}

struct MemoryReader {
    std::string_view bytes;
    size_t at = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int size) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(size), reader->bytes.size() - reader->at);
    std::memcpy(out, reader->bytes.data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Rows of an interlaced image in the order they are stored.
std::vector<int> row_order(int height, bool interlaced) {
    std::vector<int> order;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

DecodedImage first_frame(GifFileType* gif, uint64_t max_pixels) {
    DecodedImage out =
        blank_picture(static_cast<uint64_t>(std::max(gif->SWidth, 0)),
                      static_cast<uint64_t>(std::max(gif->SHeight, 0)), max_pixels, PixelLayout::Rgb);
    if (out.status != CodecStatus::Ok) {
        return out;
    }
    auto paint = [&](const GifColorType& c, size_t at) {
        out.raster.pixels[at] = c.Blue;
        out.raster.pixels[at + 1] = c.Green;
        out.raster.pixels[at + 2] = c.Red;
    };
    if (gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        for (size_t at = 0; at < out.raster.pixels.size(); at += 4) {
            paint(gif->SColorMap->Colors[gif->SBackGroundColor], at);
        }
    }
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            return decode_failure(CodecStatus::Failed, gif_error(gif->Error));
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                return decode_failure(CodecStatus::Failed, gif_error(gif->Error));
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    return decode_failure(CodecStatus::Failed, gif_error(gif->Error));
                }
            }
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) {
                return decode_failure(CodecStatus::Failed, gif_error(gif->Error));
            }
            const GifImageDesc& d = gif->Image;
            const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
            if (map == nullptr || d.Width <= 0 || d.Height <= 0) {
                return decode_failure(CodecStatus::Failed, "GIF frame without colours");
            }
            std::vector<GifPixelType> line;
            try {
                line.resize(static_cast<size_t>(d.Width));
            } catch (const std::bad_alloc&) {
                return decode_failure(CodecStatus::OutOfMemory, "out of memory");
            }
            for (int y : row_order(d.Height, d.Interlace)) {
                if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
                    return decode_failure(CodecStatus::Failed, gif_error(gif->Error));
                }
                const int row = d.Top + y;
                if (row < 0 || row >= out.raster.height) {
                    continue;
                }
                for (int x = 0; x < d.Width; ++x) {
                    const int column = d.Left + x;
                    if (column < 0 || column >= out.raster.width || line[x] >= map->ColorCount) {
                        continue;
                    }
                    paint(map->Colors[line[x]],
                          (static_cast<size_t>(row) * out.raster.width + column) * 4);
                }
            }
            return out;
        }
    } while (record != TERMINATE_RECORD_TYPE);
    return decode_failure(CodecStatus::Failed, "GIF without a picture");
}

}  // namespace

DecodedImage decode_gif(std::string_view bytes, uint64_t max_pixels) {
    MemoryReader reader{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, &read_from_memory, &error));
    if (!gif) {
        return decode_failure(CodecStatus::Failed, gif_error(error));
    }
    return first_frame(gif.get(), max_pixels);
}

namespace {

int write_to_memory(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::string*>(gif->UserData);
    try {
        out->append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return size;
}

struct GifWriterCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

EncodedImage encode_gif(const BgraImage& image, PixelLayout layout) {
    EncodedImage out;
    try {
        const IndexedImage indexed = reduce_to_palette(image, layout == PixelLayout::Rgba);
        int bits = 1;
        while ((1u << bits) < indexed.palette.size()) {
            ++bits;
        }
        std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(1 << bits, nullptr));
        if (!map) {
            return encode_failure(CodecStatus::OutOfMemory, "out of memory");
        }
        for (size_t i = 0; i < indexed.palette.size(); ++i) {
            map->Colors[i].Blue = static_cast<GifByteType>(indexed.palette[i] & 0xFF);
            map->Colors[i].Green = static_cast<GifByteType>(indexed.palette[i] >> 8 & 0xFF);
            map->Colors[i].Red = static_cast<GifByteType>(indexed.palette[i] >> 16 & 0xFF);
        }
        int error = 0;
        std::string bytes;
        {
            std::unique_ptr<GifFileType, GifWriterCloser> gif(
                EGifOpen(&bytes, &write_to_memory, &error));
            if (!gif) {
                return encode_failure(CodecStatus::Failed, gif_error(error));
            }
            EGifSetGifVersion(gif.get(), true);
            bool ok = EGifPutScreenDesc(gif.get(), image.width, image.height, bits, 0, map.get()) !=
                      GIF_ERROR;
            if (ok && indexed.transparent >= 0) {
                const GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0,
                                                   indexed.transparent};
                GifByteType extension[4];
                EGifGCBToExtension(&control, extension);
                ok = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR;
            }
            ok = ok && EGifPutImageDesc(gif.get(), 0, 0, image.width, image.height, false,
                                        nullptr) != GIF_ERROR;
            for (int y = 0; ok && y < image.height; ++y) {
                ok = EGifPutLine(gif.get(),
                                 const_cast<GifPixelType*>(indexed.indices.data() +
                                                           static_cast<size_t>(y) * image.width),
                                 image.width) != GIF_ERROR;
            }
            if (!ok) {
                return encode_failure(CodecStatus::Failed, gif_error(gif->Error));
            }
            if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) {
                return encode_failure(CodecStatus::Failed, gif_error(error));
            }
        }
        out.bytes = std::move(bytes);
    } catch (const std::bad_alloc&) {
        return encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    out.status = CodecStatus::Ok;
    return out;
}

}  // namespace hdb::platform::codec
