// A PNG writer of its own: signature, IHDR, one IDAT, IEND, each chunk with
// its CRC; the rows filtered with "none" and deflated at level 3.
#include "screen/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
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

// Deflate blocks of literals alone (RFC 1951), for the noisy stretches of a
// picture, where a search for repeats finds next to none: the block's own
// Huffman code from the counts of its bytes, as zlib's Huffman-only coding
// would make it, written a few times faster.
class LiteralBlocks {
  public:
    // `size` bytes (at most 65535) at `data` as one block written at `out`,
    // which starts on a byte; the block ends on a byte too (an empty stored
    // block follows one that is not `last`). Whichever is smaller of a coded
    // and a stored block. The bytes written, at most `size` + kMaxOverhead;
    // up to kSpill bytes after them may be overwritten.
    static size_t write(const uint8_t* data, size_t size, bool last, uint8_t* out) {
        const std::array<uint32_t, kSymbols> counts = byte_counts(data, size);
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
            // Three codes of at most 15 bits fit beside the 7 bits a flush
            // can leave behind.
            size_t i = 0;
            for (; i + 3 <= size; i += 3) {
                w.add(codes[data[i]], lengths[data[i]]);
                w.add(codes[data[i + 1]], lengths[data[i + 1]]);
                w.add(codes[data[i + 2]], lengths[data[i + 2]]);
                w.flush();
            }
            for (; i < size; ++i) {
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
    static constexpr size_t kSpill = 8;

  private:
    static constexpr int kSymbols = 257;  // the bytes and the end of the block
    static constexpr int kEnd = 256;
    static constexpr int kMaxBits = 15;
    static constexpr uint64_t kHeaderBits = 3 + 5 + 5 + 4 + 19 * 3 + (kSymbols + 2) * 4 + 7;

    struct BitWriter {
        uint8_t* out;
        uint64_t bits = 0;
        int count = 0;

        // At most 57 bits held after it.
        void add(uint32_t value, int n) {
            bits |= static_cast<uint64_t>(value) << count;
            count += n;
        }
        // The whole bytes held go out (fewer than 8 bits stay), as one store
        // of 8 bytes: the ones past them are overwritten later or spill.
        void flush() {
            for (int i = 0; i < 8; ++i) {
                out[i] = static_cast<uint8_t>(bits >> (8 * i));
            }
            out += count / 8;
            bits >>= count & ~7;
            count &= 7;
        }
        void put(uint32_t value, int n) {
            add(value, n);
            if (count >= 32) {
                flush();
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

    // Four tables of counts, so that runs of one byte value do not wait on
    // the same counter.
    static std::array<uint32_t, kSymbols> byte_counts(const uint8_t* data, size_t size) {
        std::array<std::array<uint32_t, 256>, 4> partial{};
        size_t i = 0;
        for (; i + 4 <= size; i += 4) {
            ++partial[0][data[i]];
            ++partial[1][data[i + 1]];
            ++partial[2][data[i + 2]];
            ++partial[3][data[i + 3]];
        }
        for (; i < size; ++i) {
            ++partial[0][data[i]];
        }
        std::array<uint32_t, kSymbols> counts{};
        for (int c = 0; c < 256; ++c) {
            counts[c] = partial[0][c] + partial[1][c] + partial[2][c] + partial[3][c];
        }
        counts[kEnd] = 1;
        return counts;
    }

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

// The deflated bytes of one band of rows.
struct Deflated {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

// Deflate at level 3 searches for repeats in what it has seen; on a noisy
// part of a picture (a photo, a video) it finds next to none and spends most
// of its time looking. So the rows go in by pieces and the search runs where
// it pays: a small probe piece, flushed so that what it came out at is
// exact, tells whether the search shrinks this stretch to 90 % or less; if
// not, the stream is flushed fully (nothing later refers back across) and the
// pieces go out as blocks of literals alone (no search; the same output size
// on such data). A searched piece that came out above 90 % does the same.
// The literals probe again when they shrank a piece below 75 % (a plain
// stretch), when spots of it repeat the row above (a picture shown twice, a
// pattern), and after 15 pieces in any case.
class LevelThreeDeflater {
  public:
    explicit LevelThreeDeflater(size_t row_bytes) : row_bytes_(row_bytes) {}
    LevelThreeDeflater(const LevelThreeDeflater&) = delete;
    LevelThreeDeflater& operator=(const LevelThreeDeflater&) = delete;
    ~LevelThreeDeflater() {
        if (ready_) {
            deflateEnd(&z_);
        }
    }

    // `size` bytes at `data` as raw deflate data in `out`; the stream ends
    // (`last`) or stops on a full flush (byte-aligned, nothing referring
    // back), so that streams of consecutive bands joined make one. False
    // when zlib failed.
    bool run(const uint8_t* data, size_t size, bool last, Deflated& out) {
        ready_ = deflateInit2(&z_, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        if (!ready_) {
            return false;
        }
        // Room for the worst case of either coding, piece by piece.
        const size_t room = deflateBound(&z_, static_cast<uLong>(size)) +
                            (LiteralBlocks::kMaxOverhead + 16) * (size / kProbeBytes + 2) +
                            LiteralBlocks::kSpill;
        out.bytes = std::make_unique_for_overwrite<uint8_t[]>(room);
        z_.next_out = out.bytes.get();
        z_.avail_out = static_cast<uInt>(room);
        Mode mode = Mode::Probe;
        bool after_probe = false;
        int literal_pieces = 0;
        size_t done = 0;
        for (;;) {
            const size_t take =
                std::min(mode == Mode::Probe ? kProbeBytes : kPieceBytes, size - done);
            const uint8_t* const at = data + done;
            const Bytef* const out_before = z_.next_out;
            done += take;
            const bool end = done == size;
            if (mode == Mode::Literals) {
                const size_t written = LiteralBlocks::write(at, take, end && last, z_.next_out);
                z_.next_out += written;
                z_.avail_out -= static_cast<uInt>(written);
            } else {
                z_.next_in = const_cast<Bytef*>(at);
                z_.avail_in = static_cast<uInt>(take);
                const int flush = end ? (last ? Z_FINISH : Z_FULL_FLUSH)
                                      : (mode == Mode::Probe ? Z_SYNC_FLUSH : Z_NO_FLUSH);
                if (deflate(&z_, flush) != (end && last ? Z_STREAM_END : Z_OK) ||
                    z_.avail_in != 0) {
                    return false;
                }
            }
            if (end) {
                break;
            }
            const double ratio = static_cast<double>(z_.next_out - out_before) / take;
            Mode next = Mode::Literals;
            switch (mode) {
                case Mode::Probe:
                    next = ratio <= kNoisy ? Mode::Search : Mode::Literals;
                    break;
                case Mode::Search:
                    next = ratio <= kNoisy * (after_probe ? unseen_share(take) : 1.0)
                               ? Mode::Search
                               : Mode::Literals;
                    break;
                default:  // Mode::Literals
                    ++literal_pieces;
                    next = ratio < 0.75 || literal_pieces == 15 ||
                                   repeats_rows(data, done - take, done)
                               ? Mode::Probe
                               : Mode::Literals;
                    break;
            }
            if (next == Mode::Literals && mode != Mode::Literals) {
                if (deflate(&z_, Z_FULL_FLUSH) != Z_OK) {
                    return false;
                }
                literal_pieces = 0;
            }
            after_probe = mode == Mode::Probe;
            mode = next;
        }
        out.size = static_cast<size_t>(z_.next_out - out.bytes.get());
        return true;
    }

  private:
    enum class Mode { Probe, Search, Literals };

    // Small enough for one stored block.
    static constexpr size_t kPieceBytes = 60 * 1024;
    // A couple of rows of a screenshot.
    static constexpr size_t kProbeBytes = 8 * 1024;
    // Output at more than this share of the input: next to no repeats found.
    static constexpr double kNoisy = 0.9;

    // zlib holds back the block it is making (up to 16 Ki symbols, as many
    // bytes on noisy data): of the piece after a flushed probe it has written
    // out the codes of this share only.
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

    size_t row_bytes_;
    z_stream z_{};
    bool ready_ = false;
};

// One band of a picture's rows, made on a thread of its own: the rows as PNG
// wants them, deflated; the Adler-32 of the rows and the CRC-32 of the
// deflated bytes, to be joined with the other bands' into the stream's and
// the chunk's.
struct Band {
    Deflated deflated;
    size_t raw_size = 0;
    uLong adler = 1;
    uLong crc = 0;
    bool ok = false;
};

Band make_band(const platform::BgraImage& picture, int first_row, int end_row, bool last) {
    const size_t width = static_cast<size_t>(picture.width);
    const size_t row_bytes = width * 3 + 1;
    Band band;
    band.raw_size = row_bytes * static_cast<size_t>(end_row - first_row);
    // Each row a filter byte (0, none) and red, green, blue.
    const auto rows = std::make_unique_for_overwrite<uint8_t[]>(band.raw_size);
    uint8_t* out = rows.get();
    const uint8_t* in = picture.pixels.data() + width * 4 * static_cast<size_t>(first_row);
    for (int y = first_row; y < end_row; ++y) {
        *out++ = 0;
        for (size_t x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    band.ok = LevelThreeDeflater(row_bytes).run(rows.get(), band.raw_size, last, band.deflated);
    band.adler = adler32_z(1, rows.get(), band.raw_size);
    band.crc = crc32_z(0, band.deflated.bytes.get(), band.deflated.size);
    return band;
}

}  // namespace

// A screenshot's rows are deflated in bands on a few threads; the zlib
// header, the bands and the Adler-32 of the whole make one stream as
// compress2 would, a few bytes longer, written once into the file.
std::string encode_png(const platform::BgraImage& picture) {
    const size_t row_bytes = static_cast<size_t>(picture.width) * 3 + 1;
    const size_t raw_size = row_bytes * static_cast<size_t>(picture.height);
    constexpr size_t kBytesPerBand = 512 * 1024;
    const int bands = static_cast<int>(std::min<size_t>(
        {4, 1 + raw_size / kBytesPerBand, static_cast<size_t>(std::max(picture.height, 1))}));
    const int rows_per_band = (picture.height + bands - 1) / bands;
    std::vector<Band> parts(static_cast<size_t>(bands));
    platform::for_bands(bands, bands, [&](int first, int end) {
        for (int b = first; b < end; ++b) {
            parts[static_cast<size_t>(b)] =
                make_band(picture, std::min(picture.height, b * rows_per_band),
                          std::min(picture.height, (b + 1) * rows_per_band), b == bands - 1);
        }
    });
    size_t deflated_size = 0;
    for (const Band& band : parts) {
        if (!band.ok) {
            throw std::runtime_error("Không nén được ảnh PNG.");
        }
        deflated_size += band.deflated.size;
    }

    std::string header;
    put_u32(header, static_cast<uint32_t>(picture.width));
    put_u32(header, static_cast<uint32_t>(picture.height));
    header += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter choice, no interlace
    std::string out;
    out.reserve(deflated_size + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    put_chunk(out, "IHDR", header);

    // The image data chunk: the zlib header (CMF: deflate with a 32 KiB
    // window; FLG: level class 1, levels 2 to 5, padded so that the two bytes
    // are a multiple of 31), the bands, the Adler-32; its CRC joined from the
    // bands'.
    put_u32(out, static_cast<uint32_t>(2 + deflated_size + 4));
    const size_t chunk = out.size();
    unsigned zlib_header = 0x7800 | (1u << 6);
    zlib_header += 31 - zlib_header % 31;
    out.append("IDAT");
    out.push_back(static_cast<char>(zlib_header >> 8));
    out.push_back(static_cast<char>(zlib_header & 0xFF));
    uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(out.data() + chunk), out.size() - chunk);
    uLong adler = parts[0].adler;
    for (size_t b = 0; b < parts.size(); ++b) {
        const Band& band = parts[b];
        out.append(reinterpret_cast<const char*>(band.deflated.bytes.get()), band.deflated.size);
        crc = crc32_combine(crc, band.crc, static_cast<z_off_t>(band.deflated.size));
        if (b > 0) {
            adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.raw_size));
        }
    }
    put_u32(out, static_cast<uint32_t>(adler));
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(out.data() + out.size() - 4), 4);
    put_u32(out, static_cast<uint32_t>(crc));
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace hdb::server
