// WebP through libwebp: still pictures directly, the first frame of an
// animation through the demuxer, colour profiles through the muxer.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <new>

#include "codec_linux.h"

namespace hdb::platform::codec {

namespace {

struct DemuxFree {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

struct IteratorRelease {
    void operator()(WebPIterator* it) const { WebPDemuxReleaseIterator(it); }
};

}  // namespace

DecodedImage decode_webp(std::string_view bytes, uint64_t max_pixels) {
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemux(&data));
    if (!demux) {
        return decode_failure(CodecStatus::Failed, "damaged WebP data");
    }
    const uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    WebPIterator frame{};
    if (WebPDemuxGetFrame(demux.get(), 1, &frame) == 0) {
        return decode_failure(CodecStatus::Failed, "WebP without a picture");
    }
    std::unique_ptr<WebPIterator, IteratorRelease> release(&frame);
    DecodedImage out = blank_picture(width, height, max_pixels,
                                     frame.has_alpha != 0 ? PixelLayout::Rgba : PixelLayout::Rgb);
    if (out.status != CodecStatus::Ok) {
        return out;
    }
    if (frame.x_offset < 0 || frame.y_offset < 0 ||
        static_cast<uint64_t>(frame.x_offset) + frame.width > width ||
        static_cast<uint64_t>(frame.y_offset) + frame.height > height) {
        return decode_failure(CodecStatus::Failed, "WebP frame outside its canvas");
    }
    const size_t stride = static_cast<size_t>(width) * 4;
    uint8_t* first = out.raster.pixels.data() + static_cast<size_t>(frame.y_offset) * stride +
                     static_cast<size_t>(frame.x_offset) * 4;
    const size_t room = out.raster.pixels.size() - static_cast<size_t>(first - out.raster.pixels.data());
    if (WebPDecodeBGRAInto(frame.fragment.bytes, frame.fragment.size, first, room,
                           static_cast<int>(stride)) == nullptr) {
        return decode_failure(CodecStatus::Failed, "damaged WebP data");
    }
    if (frame.width != static_cast<int>(width) || frame.height != static_cast<int>(height)) {
        out.layout = PixelLayout::Rgba;  // the rest of the canvas is see-through
        for (size_t y = 0; y < height; ++y) {
            for (size_t x = 0; x < width; ++x) {
                const bool inside = x >= static_cast<size_t>(frame.x_offset) &&
                                    x < static_cast<size_t>(frame.x_offset + frame.width) &&
                                    y >= static_cast<size_t>(frame.y_offset) &&
                                    y < static_cast<size_t>(frame.y_offset + frame.height);
                if (!inside) {
                    out.raster.pixels[y * stride + x * 4 + 3] = 0;
                }
            }
        }
    }
    return out;
}

namespace {

struct WebpBufferFree {
    void operator()(uint8_t* p) const { WebPFree(p); }
};

struct MuxFree {
    void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

struct AssembledFree {
    void operator()(WebPData* d) const { WebPDataClear(d); }
};

}  // namespace

EncodedImage encode_webp(const BgraImage& image, int quality, std::string_view icc) {
    uint8_t* encoded = nullptr;
    const size_t size =
        WebPEncodeBGRA(image.pixels.data(), image.width, image.height, image.width * 4,
                       static_cast<float>(quality), &encoded);
    std::unique_ptr<uint8_t, WebpBufferFree> owned(encoded);
    if (size == 0) {
        return encode_failure(CodecStatus::Failed, "cannot write WebP");
    }
    EncodedImage out;
    try {
        if (icc.empty()) {
            out.bytes.assign(reinterpret_cast<const char*>(encoded), size);
        } else {
            const WebPData still{encoded, size};
            std::unique_ptr<WebPMux, MuxFree> mux(WebPMuxCreate(&still, 0));
            const WebPData profile{reinterpret_cast<const uint8_t*>(icc.data()), icc.size()};
            WebPData assembled{};
            std::unique_ptr<WebPData, AssembledFree> release(&assembled);
            if (!mux || WebPMuxSetChunk(mux.get(), "ICCP", &profile, 1) != WEBP_MUX_OK ||
                WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) {
                return encode_failure(CodecStatus::Failed, "cannot add the colour profile to WebP");
            }
            out.bytes.assign(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
        }
    } catch (const std::bad_alloc&) {
        return encode_failure(CodecStatus::OutOfMemory, "out of memory");
    }
    out.status = CodecStatus::Ok;
    return out;
}

}  // namespace hdb::platform::codec
