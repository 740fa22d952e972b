// A PNG writer of its own: signature, IHDR, one IDAT, IEND, each chunk with
// its CRC; the rows filtered with "none" and deflated at level 3.
#include "screen/png.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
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

// Deflate at level 3 searches for repeats in what it has seen; on a noisy
// part of a picture (a photo, a video) it finds next to none and spends most
// of its time looking. The rows go in by pieces, and a piece that came out
// at more than 90 % of its size moves the stream to Huffman coding alone
// (no search; the same output size on such data). The search comes back for
// the next piece when Huffman coding shrank this one below 75 % (a plain
// stretch), when spots of it repeat the row above (a picture shown twice,
// a pattern), and every 16th piece in any case.
class LevelThreeDeflater {
  public:
    LevelThreeDeflater(std::string& out, size_t row_bytes) : out_(out), row_bytes_(row_bytes) {}
    LevelThreeDeflater(const LevelThreeDeflater&) = delete;
    LevelThreeDeflater& operator=(const LevelThreeDeflater&) = delete;
    ~LevelThreeDeflater() {
        if (ready_) {
            deflateEnd(&z_);
        }
    }

    // `size` bytes at `data` as raw deflate data; the stream ends (`last`)
    // or stops on a full flush (byte-aligned, nothing referring back), so
    // that streams of consecutive bands joined make one.
    bool run(const uint8_t* data, size_t size, bool last) {
        ready_ = deflateInit2(&z_, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        if (!ready_) {
            return false;
        }
        // Room for the worst case, and for the end of a block at each change.
        out_.resize(deflateBound(&z_, static_cast<uLong>(size)) + 16 * (size / kPieceBytes + 2));
        z_.next_in = const_cast<Bytef*>(data);
        z_.next_out = reinterpret_cast<Bytef*>(out_.data());
        z_.avail_out = static_cast<uInt>(out_.size());
        size_t done = 0;
        for (int piece = 1; done < size; ++piece) {
            const size_t take = std::min(kPieceBytes, size - done);
            const uLong out_before = z_.total_out;
            z_.avail_in = static_cast<uInt>(take);
            done += take;
            const bool end = done == size;
            const int status = deflate(&z_, end ? (last ? Z_FINISH : Z_FULL_FLUSH) : Z_NO_FLUSH);
            if (status != (end && last ? Z_STREAM_END : Z_OK) || z_.avail_in != 0) {
                return false;
            }
            if (end) {
                break;
            }
            const double ratio = static_cast<double>(z_.total_out - out_before) / take;
            const bool search =
                strategy_ == Z_HUFFMAN_ONLY
                    ? ratio < 0.75 || piece % 16 == 0 || repeats_rows(data, done - take, done)
                    : ratio <= 0.9;
            const int wanted = search ? Z_DEFAULT_STRATEGY : Z_HUFFMAN_ONLY;
            if (wanted != strategy_) {
                strategy_ = wanted;
                if (deflateParams(&z_, 3, wanted) != Z_OK) {
                    return false;
                }
            }
        }
        out_.resize(z_.total_out);
        return true;
    }

  private:
    static constexpr size_t kPieceBytes = 64 * 1024;

    // Whether more than one in eight of some spots in [begin, end) of `data`
    // hold the same 8 bytes as a row above.
    bool repeats_rows(const uint8_t* data, size_t begin, size_t end) const {
        constexpr size_t kStep = 127;  // odd, so the spots move along the rows
        int spots = 0, same = 0;
        for (size_t at = std::max(begin, row_bytes_); at + 8 <= end; at += kStep, ++spots) {
            same += std::memcmp(data + at, data + at - row_bytes_, 8) == 0 ? 1 : 0;
        }
        return same * 8 > spots && spots > 0;
    }

    std::string& out_;
    size_t row_bytes_;
    z_stream z_{};
    bool ready_ = false;
    int strategy_ = Z_DEFAULT_STRATEGY;
};

// The zlib stream of the rows at level 3. A screenshot's rows are deflated
// in bands on a few threads; the header, the bands and the Adler-32 of the
// whole make one stream as compress2 would, a few bytes longer.
std::string deflate_level3(const std::vector<uint8_t>& raw, size_t row_bytes) {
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
            ok[i] = LevelThreeDeflater(parts[i], row_bytes)
                        .run(raw.data() + begin, size, b == bands - 1);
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
    put_chunk(out, "IDAT", deflate_level3(scanlines(picture), static_cast<size_t>(picture.width) * 3 + 1));
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace hdb::server
