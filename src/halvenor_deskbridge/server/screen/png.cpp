// A PNG writer of its own: signature, IHDR, one IDAT, IEND, each chunk with
// its CRC; the rows filtered with "none" and deflated at level 3.
#include "screen/png.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/parallel.h"

namespace hdb::server {
namespace {

void put_u32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void put_chunk(std::string& out, const char (&type)[5], const std::string& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    put_u32(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// Each row as PNG wants it: a filter byte (0, none) and red, green, blue.
std::vector<uint8_t> scanlines(const platform::BgraImage& picture) {
    const size_t w = static_cast<size_t>(picture.width);
    std::vector<uint8_t> rows((w * 3 + 1) * static_cast<size_t>(picture.height));
    uint8_t* out = rows.data();
    const uint8_t* in = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        *out++ = 0;
        for (size_t x = 0; x < w; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return rows;
}

// One band of the rows as raw deflate data. Every band but the last ends on
// a full flush (byte-aligned, nothing referring back into it), so the bands
// joined make one valid deflate stream.
bool deflate_band(const uint8_t* data, size_t size, bool last, std::string& out) {
    z_stream z{};
    if (deflateInit2(&z, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    out.resize(deflateBound(&z, static_cast<uLong>(size)) + 16);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    const bool ok = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
    out.resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

// The zlib stream of the rows at level 3. A screenshot's rows are deflated
// in bands on a few threads; the header, the bands and the Adler-32 of the
// whole make one stream as compress2 would, a few bytes longer.
std::string deflate_level3(const std::vector<uint8_t>& raw) {
    constexpr size_t kBytesPerBand = 512 * 1024;
    const int bands = static_cast<int>(std::min<size_t>(4, 1 + raw.size() / kBytesPerBand));
    const size_t step = (raw.size() + bands - 1) / bands;
    std::vector<std::string> parts(static_cast<size_t>(bands));
    std::vector<uLong> checks(static_cast<size_t>(bands));
    std::vector<char> ok(static_cast<size_t>(bands), 0);
    platform::for_bands(bands, bands, [&](int first, int end) {
        for (int b = first; b < end; ++b) {
            const size_t begin = std::min(raw.size(), static_cast<size_t>(b) * step);
            const size_t size = std::min(raw.size() - begin, step);
            const auto i = static_cast<size_t>(b);
            ok[i] = deflate_band(raw.data() + begin, size, b == bands - 1, parts[i]);
            checks[i] = adler32(1, raw.data() + begin, static_cast<uInt>(size));
        }
    });
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
        throw std::runtime_error("Không nén được ảnh PNG.");
    }
    // CMF: deflate with a 32 KiB window; FLG: level class 1 (levels 2 to 5),
    // padded so that the two bytes are a multiple of 31.
    unsigned header = 0x7800 | (1u << 6);
    header += 31 - header % 31;
    std::string out{static_cast<char>(header >> 8), static_cast<char>(header & 0xFF)};
    uLong check = checks[0];
    for (size_t b = 0; b < parts.size(); ++b) {
        out += parts[b];
        if (b > 0) {
            const size_t begin = b * step;
            check = adler32_combine(check, checks[b],
                                    static_cast<z_off_t>(std::min(raw.size() - begin, step)));
        }
    }
    put_u32(out, static_cast<uint32_t>(check));
    return out;
}

}  // namespace

std::string encode_png(const platform::BgraImage& picture) {
    std::string header;
    put_u32(header, static_cast<uint32_t>(picture.width));
    put_u32(header, static_cast<uint32_t>(picture.height));
    header += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter choice, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", deflate_level3(scanlines(picture)));
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace hdb::server
