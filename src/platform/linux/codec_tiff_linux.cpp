// TIFF through libtiff, reading and writing in memory: the first page,
// its pixels as stored (the orientation tag is the caller's to apply).
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "codec_linux.h"

namespace hdb::platform::codec {

namespace {

// A file in memory: the bytes read from, or the bytes written so far.
struct MemoryFile {
    std::string_view input;
    std::string* output = nullptr;
    uint64_t at = 0;

    uint64_t size() const { return output != nullptr ? output->size() : input.size(); }
};

tsize_t read_proc(thandle_t handle, tdata_t out, tsize_t size) {
    auto* f = static_cast<MemoryFile*>(handle);
    if (f->at >= f->size() || size <= 0) {
        return 0;
    }
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), f->size() - f->at);
    const char* from = f->output != nullptr ? f->output->data() : f->input.data();
    std::memcpy(out, from + f->at, n);
    f->at += n;
    return static_cast<tsize_t>(n);
}

tsize_t write_proc(thandle_t handle, tdata_t data, tsize_t size) {
    auto* f = static_cast<MemoryFile*>(handle);
    if (f->output == nullptr || size < 0) {
        return -1;
    }
    try {
        const uint64_t end = f->at + static_cast<uint64_t>(size);
        if (end > f->output->size()) {
            f->output->resize(end);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(f->output->data() + f->at, data, static_cast<size_t>(size));
    f->at += static_cast<uint64_t>(size);
    return size;
}

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(handle);
    const uint64_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->size() : 0;
    f->at = base + offset;
    return f->at;
}

int close_proc(thandle_t /*handle*/) { return 0; }
toff_t size_proc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size(); }
int map_proc(thandle_t /*handle*/, tdata_t* /*base*/, toff_t* /*size*/) { return 0; }
void unmap_proc(thandle_t /*handle*/, tdata_t /*base*/, toff_t /*size*/) {}

// libtiff reports through process-wide handlers; the last error of this
// thread is kept for the failure text.
thread_local char last_error[256] = "damaged TIFF data";

void keep_error(const char* /*module*/, const char* format, va_list args) {
    std::vsnprintf(last_error, sizeof last_error, format, args);
}

void ignore_warning(const char* /*module*/, const char* /*format*/, va_list /*args*/) {}

struct TiffClose {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

std::unique_ptr<TIFF, TiffClose> open(MemoryFile& file, const char* mode) {
    TIFFSetErrorHandler(&keep_error);
    TIFFSetWarningHandler(&ignore_warning);
    std::strcpy(last_error, "damaged TIFF data");
    return std::unique_ptr<TIFF, TiffClose>(
        TIFFClientOpen("memory", mode, &file, &read_proc, &write_proc, &seek_proc, &close_proc,
                       &size_proc, &map_proc, &unmap_proc));
}

PixelLayout layout_of(TIFF* tif) {
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t extra_count = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
    if (extra_count > 0 && extra != nullptr &&
        (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA)) {
        return PixelLayout::Rgba;
    }
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    return grey && samples == 1 && bits == 8 ? PixelLayout::Gray : PixelLayout::Rgb;
}

// The common case, 8-bit grey or colour samples side by side in strips,
// read as they are (libtiff's general reader weights colours by opacity).
bool read_plain_rows(TIFF* tif, BgraImage& raster) {
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 0 || bits != 8 ||
        planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif) != 0) {
        return false;
    }
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK && (samples == 1 || samples == 2);
    const bool colour = photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4);
    if (!grey && !colour) {
        return false;
    }
    const bool alpha = samples == 2 || samples == 4;
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tif)));
    if (row.size() < static_cast<size_t>(raster.width) * samples) {
        return false;
    }
    for (int y = 0; y < raster.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), static_cast<uint32_t>(y), 0) < 0) {
            return false;
        }
        uint8_t* o = raster.pixels.data() + static_cast<size_t>(y) * raster.width * 4;
        for (int x = 0; x < raster.width; ++x, o += 4) {
            const uint8_t* p = row.data() + static_cast<size_t>(x) * samples;
            o[0] = grey ? p[0] : p[2];
            o[1] = grey ? p[0] : p[1];
            o[2] = p[0];
            o[3] = alpha ? p[samples - 1] : 0xFF;
        }
    }
    return true;
}

struct RgbaEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

}  // namespace

DecodedImage decode_tiff(std::string_view bytes, uint64_t max_pixels) {
    MemoryFile file{bytes};
    const auto tif = open(file, "rm");
    if (!tif) {
        return decode_failure(CodecStatus::Failed, last_error);
    }
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    DecodedImage out = blank_picture(width, height, max_pixels, layout_of(tif.get()));
    if (out.status != CodecStatus::Ok) {
        return out;
    }
    if (read_plain_rows(tif.get(), out.raster)) {
        if (out.layout != PixelLayout::Rgba) {
            for (size_t i = 3; i < out.raster.pixels.size(); i += 4) {
                out.raster.pixels[i] = 0xFF;
            }
        }
        return out;
    }
    char error[1024] = "";
    TIFFRGBAImage reader{};
    if (TIFFRGBAImageOK(tif.get(), error) == 0 ||
        TIFFRGBAImageBegin(&reader, tif.get(), 0, error) == 0) {
        return decode_failure(CodecStatus::Failed, error);
    }
    std::unique_ptr<TIFFRGBAImage, RgbaEnd> end(&reader);
    // Rows as stored, top first: the orientation is applied by the caller.
    reader.req_orientation = ORIENTATION_TOPLEFT;
    reader.orientation = ORIENTATION_TOPLEFT;
    auto* raster = reinterpret_cast<uint32_t*>(out.raster.pixels.data());
    if (TIFFRGBAImageGet(&reader, raster, width, height) == 0) {
        return decode_failure(CodecStatus::Failed, last_error);
    }
    // libtiff gives red in the low byte and colours weighted by opacity;
    // the raster wants blue there and colours as they are.
    auto& px = out.raster.pixels;
    for (size_t i = 0; i < px.size(); i += 4) {
        std::swap(px[i], px[i + 2]);
        if (out.layout != PixelLayout::Rgba) {
            px[i + 3] = 0xFF;
        } else if (px[i + 3] != 0) {
            for (int c = 0; c < 3; ++c) {
                px[i + c] = static_cast<uint8_t>(
                    std::min(255, (px[i + c] * 255 + px[i + 3] / 2) / px[i + 3]));
            }
        }
    }
    return out;
}

EncodedImage encode_tiff(const BgraImage& image, PixelLayout layout, std::string_view icc) {
    std::string bytes;
    MemoryFile file{{}, &bytes};
    try {
        const uint16_t samples = layout == PixelLayout::Gray ? 1 : layout == PixelLayout::Rgb ? 3 : 4;
        std::vector<uint8_t> row(static_cast<size_t>(image.width) * samples);
        {
            const auto tif = open(file, "w");
            if (!tif) {
                return encode_failure(CodecStatus::Failed, last_error);
            }
            TIFF* t = tif.get();
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                         layout == PixelLayout::Gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
            if (layout == PixelLayout::Rgba) {
                const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &alpha);
            }
            if (!icc.empty()) {
                TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.data());
            }
            for (int y = 0; y < image.height; ++y) {
                const uint8_t* p = image.pixels.data() + static_cast<size_t>(y) * image.width * 4;
                for (int x = 0; x < image.width; ++x, p += 4) {
                    uint8_t* o = row.data() + static_cast<size_t>(x) * samples;
                    if (samples == 1) {
                        o[0] = p[0];
                        continue;
                    }
                    o[0] = p[2];
                    o[1] = p[1];
                    o[2] = p[0];
                    if (samples == 4) {
                        o[3] = p[3];
                    }
                }
                if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0) {
                    return encode_failure(CodecStatus::Failed, last_error);
                }
            }
            if (TIFFWriteDirectory(t) == 0) {
                return encode_failure(CodecStatus::Failed, last_error);
            }
        }
    } catch (const std::bad_alloc&) {
        return encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    EncodedImage out;
    out.bytes = std::move(bytes);
    out.status = CodecStatus::Ok;
    return out;
}

}  // namespace hdb::platform::codec
