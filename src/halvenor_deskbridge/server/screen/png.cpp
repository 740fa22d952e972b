// A PNG writer of its own: signature, IHDR, one IDAT, IEND, each chunk with
// its CRC; the rows filtered with "none" and deflated at level 3.
#include "screen/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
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

// Deflate blocks of literals alone (RFC 1951), for the noisy stretches of a
// picture, where a search for repeats finds next to none: the block's own
// Huffman code from the counts of its bytes, as zlib's Huffman-only coding
// would make it, written a few times faster.
class LiteralBlocks {
  public:
    // `size` bytes (at most 65535) at `data` as one block written at `out`,
    // which starts on a byte; the block ends on a byte too (an empty stored
    // block follows one that is not `last`). Whichever is smaller of a coded
    // and a stored block. The bytes written, at most `size` + kMaxOverhead.
    static size_t write(const uint8_t* data, size_t size, bool last, uint8_t* out) {
        std::array<uint32_t, kSymbols> counts{};
        for (size_t i = 0; i < size; ++i) {
            ++counts[data[i]];
        }
        counts[kEnd] = 1;
        const std::array<uint8_t, kSymbols> lengths = code_lengths(counts);
        uint64_t bits = kHeaderBits;
        for (int c = 0; c < kSymbols; ++c) {
            bits += static_cast<uint64_t>(counts[c]) * lengths[c];
        }
        BitWriter w{out};
        if (bits / 8 + 1 >= size + 5) {
            w.put(last ? 1 : 0, 3);  // a stored block
            w.align();
            w.put_stored_length(size);
            std::memcpy(w.out, data, size);
            w.out += size;
        } else {
            std::array<uint32_t, kSymbols> codes = canonical_codes(lengths);
            w.put(last ? 1 : 0, 1);
            w.put(2, 2);   // dynamic Huffman codes
            w.put(0, 5);   // 257 literal/length codes
            w.put(1, 5);   // 2 distance codes, both unused
            w.put(15, 4);  // 19 code length codes
            // The code length codes: 0 to 15 all 4 bits long (so the code of
            // a length is the length itself), 16 to 18 unused.
            for (const int symbol :
                 {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15}) {
                w.put(symbol < 16 ? 4 : 0, 3);
            }
            for (int c = 0; c < kSymbols; ++c) {
                w.put(reversed(lengths[c], 4), 4);
            }
            w.put(reversed(1, 4), 4);
            w.put(reversed(1, 4), 4);
            for (size_t i = 0; i < size; ++i) {
                w.put(codes[data[i]], lengths[data[i]]);
            }
            w.put(codes[kEnd], lengths[kEnd]);
        }
        if (!last) {
            // An empty stored block, right after the end of this one, that
            // ends on a byte.
            w.put(0, 3);
            w.align();
            w.put_stored_length(0);
        }
        w.align();
        return static_cast<size_t>(w.out - out);
    }

    static constexpr size_t kMaxOverhead = 16;

  private:
    static constexpr int kSymbols = 257;  // the bytes and the end of the block
    static constexpr int kEnd = 256;
    static constexpr int kMaxBits = 15;
    static constexpr uint64_t kHeaderBits = 3 + 5 + 5 + 4 + 19 * 3 + (kSymbols + 2) * 4 + 7;

    struct BitWriter {
        uint8_t* out;
        uint64_t bits = 0;
        int count = 0;

        void put(uint32_t value, int n) {
            bits |= static_cast<uint64_t>(value) << count;
            count += n;
            if (count >= 32) {
                for (int i = 0; i < 4; ++i) {
                    *out++ = static_cast<uint8_t>(bits >> (8 * i));
                }
                bits >>= 32;
                count -= 32;
            }
        }
        void align() {
            for (; count > 0; count -= 8) {
                *out++ = static_cast<uint8_t>(bits);
                bits >>= 8;
            }
            bits = 0;
            count = 0;
        }
        // LEN and NLEN of a stored block, on a byte.
        void put_stored_length(size_t size) {
            const auto len = static_cast<uint16_t>(size);
            const auto nlen = static_cast<uint16_t>(~len);
            for (const uint16_t v : {len, nlen}) {
                *out++ = static_cast<uint8_t>(v);
                *out++ = static_cast<uint8_t>(v >> 8);
            }
        }
    };

    static uint32_t reversed(uint32_t code, int n) {
        uint32_t r = 0;
        for (int i = 0; i < n; ++i, code >>= 1) {
            r = r << 1 | (code & 1);
        }
        return r;
    }

    // Huffman code lengths of at most 15 bits; counts are halved until the
    // tree fits (never for bytes that have a chance to be coded here).
    static std::array<uint8_t, kSymbols> code_lengths(std::array<uint32_t, kSymbols> counts) {
        for (;;) {
            std::vector<std::pair<uint64_t, int>> leaves;  // count, symbol
            for (int c = 0; c < kSymbols; ++c) {
                if (counts[c] > 0) {
                    leaves.emplace_back(counts[c], c);
                }
            }
            std::sort(leaves.begin(), leaves.end());
            // Nodes 0..n-1 are the leaves, n.. the joins, made in the order of
            // their weights, so two queues give the two lightest at each step.
            const size_t n = leaves.size();
            std::vector<uint64_t> weight(2 * n);
            std::vector<size_t> parent(2 * n, 0);
            for (size_t i = 0; i < n; ++i) {
                weight[i] = leaves[i].first;
            }
            size_t next_leaf = 0, next_join = n, joins = n;
            const auto lightest = [&] {
                if (next_leaf < n &&
                    (next_join == joins || weight[next_leaf] <= weight[next_join])) {
                    return next_leaf++;
                }
                return next_join++;
            };
            while (joins < 2 * n - 1) {
                const size_t x = lightest(), y = lightest();
                weight[joins] = weight[x] + weight[y];
                parent[x] = parent[y] = joins++;
            }
            std::vector<int> depth(2 * n, 0);
            for (size_t i = 2 * n - 2; i-- > 0;) {
                depth[i] = depth[parent[i]] + 1;
            }
            std::array<uint8_t, kSymbols> lengths{};
            int longest = 0;
            for (size_t i = 0; i < n; ++i) {
                lengths[static_cast<size_t>(leaves[i].second)] = static_cast<uint8_t>(depth[i]);
                longest = std::max(longest, depth[i]);
            }
            if (longest <= kMaxBits) {
                return lengths;
            }
            for (auto& c : counts) {
                c = c > 0 ? std::max<uint32_t>(1, c / 2) : 0;
            }
        }
    }

    // The canonical codes of `lengths`, bit-reversed as deflate sends them.
    static std::array<uint32_t, kSymbols> canonical_codes(
        const std::array<uint8_t, kSymbols>& lengths) {
        std::array<uint32_t, kMaxBits + 1> per_length{};
        for (const uint8_t l : lengths) {
            ++per_length[l];
        }
        per_length[0] = 0;
        std::array<uint32_t, kMaxBits + 1> next{};
        for (int l = 1; l <= kMaxBits; ++l) {
            next[l] = (next[l - 1] + per_length[l - 1]) << 1;
        }
        std::array<uint32_t, kSymbols> codes{};
        for (int c = 0; c < kSymbols; ++c) {
            if (lengths[c] > 0) {
                codes[c] = reversed(next[lengths[c]]++, lengths[c]);
            }
        }
        return codes;
    }
};

// Deflate at level 3 searches for repeats in what it has seen; on a noisy
// part of a picture (a photo, a video) it finds next to none and spends most
// of its time looking. The rows go in by pieces, and a piece that came out
// at more than 90 % of its size moves the rest to blocks of literals alone
// (no search; the same output size on such data), the stream flushed fully
// before so that nothing later refers back across them. The search comes
// back for the next piece when the literals shrank this one below 75 % (a
// plain stretch), when spots of it repeat the row above (a picture shown
// twice, a pattern), and every 16th piece in any case.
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
        // Room for the worst case of either coding, piece by piece.
        out_.resize(deflateBound(&z_, static_cast<uLong>(size)) +
                    (LiteralBlocks::kMaxOverhead + 16) * (size / kPieceBytes + 2));
        auto* const start = reinterpret_cast<Bytef*>(out_.data());
        z_.next_out = start;
        z_.avail_out = static_cast<uInt>(out_.size());
        bool search = true;
        bool fresh = true;  // nothing of earlier pieces still held in zlib's block
        size_t done = 0;
        for (int piece = 1; done < size; ++piece) {
            const size_t take = std::min(kPieceBytes, size - done);
            const uint8_t* const at = data + done;
            const Bytef* const out_before = z_.next_out;
            done += take;
            const bool end = done == size;
            if (search) {
                z_.next_in = const_cast<Bytef*>(at);
                z_.avail_in = static_cast<uInt>(take);
                const int status =
                    deflate(&z_, end ? (last ? Z_FINISH : Z_FULL_FLUSH) : Z_NO_FLUSH);
                if (status != (end && last ? Z_STREAM_END : Z_OK) || z_.avail_in != 0) {
                    return false;
                }
            } else {
                const size_t written = LiteralBlocks::write(at, take, end && last, z_.next_out);
                z_.next_out += written;
                z_.avail_out -= static_cast<uInt>(written);
            }
            if (end) {
                break;
            }
            const double ratio = static_cast<double>(z_.next_out - out_before) / take;
            const bool next_search =
                search ? ratio <= kNoisy * (fresh ? unseen_share(take) : 1.0)
                       : ratio < 0.75 || piece % 16 == 0 || repeats_rows(data, done - take, done);
            fresh = !search;
            if (search && !next_search && deflate(&z_, Z_FULL_FLUSH) != Z_OK) {
                return false;
            }
            search = next_search;
        }
        out_.resize(static_cast<size_t>(z_.next_out - start));
        return true;
    }

  private:
    // Small enough for one stored block.
    static constexpr size_t kPieceBytes = 60 * 1024;
    // Output at more than this share of the input: next to no repeats found.
    static constexpr double kNoisy = 0.9;

    // zlib holds back the block it is making (up to 16 Ki symbols, as many
    // bytes on noisy data): of a first piece it has written out the codes
    // of this share only.
    static double unseen_share(size_t take) {
        constexpr size_t kHeldBack = 16 * 1024;
        return take >= 2 * kHeldBack ? static_cast<double>(take - kHeldBack) / take : 1.0;
    }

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
    put_chunk(out, "IDAT",
              deflate_level3(scanlines(picture), static_cast<size_t>(picture.width) * 3 + 1));
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace hdb::server
