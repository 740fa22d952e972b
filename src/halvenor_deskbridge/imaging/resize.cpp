#include "imaging/resize.h"

#include <emmintrin.h>  // SSE2, present on every x86-64 processor

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/parallel.h"

namespace hdb::imaging {

namespace {

using platform::for_bands;

constexpr double kLobes = 3.0;

double sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x) {
    return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0;
}

// Weights in fixed point of 16 bits, so that two taps go through one paired
// multiply-add; the sums stay inside 32 bits even with the negative lobes,
// and one shift rounds the result.
constexpr int kSmallPrecision = 14;

// For each output pixel along an axis: the first source pixel and its
// normalised weights, taken two at a time: each 32-bit word holds the weight
// of an even tap in its low half and the next one's in its high half (0 past
// the last tap), `pairs` words per output pixel.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int32_t> weights;  // `pairs * 2` a pixel, for the narrow tail
    std::vector<int32_t> paired;
    int pairs = 0;

    const int32_t* weights_of(int i) const { return &weights[static_cast<size_t>(i) * pairs * 2]; }
    const int32_t* pairs_of(int i) const { return &paired[static_cast<size_t>(i) * pairs]; }
    int pairs_in(int i) const { return (count[static_cast<size_t>(i)] + 1) / 2; }
};

Taps axis_taps(int in, int out) {
    const double scale = static_cast<double>(in) / out;
    const double filter_scale = std::max(scale, 1.0);
    const double support = kLobes * filter_scale;
    Taps t;
    t.pairs = static_cast<int>(std::ceil(support)) + 1;
    t.first.resize(static_cast<size_t>(out));
    t.count.resize(static_cast<size_t>(out));
    t.weights.assign(static_cast<size_t>(out) * t.pairs * 2, 0);
    t.paired.assign(static_cast<size_t>(out) * t.pairs, 0);
    std::vector<double> w;
    for (int i = 0; i < out; ++i) {
        const double centre = (i + 0.5) * scale;
        const int first = std::max(0, static_cast<int>(centre - support + 0.5));
        const int last = std::min(in, static_cast<int>(centre + support + 0.5));
        w.clear();
        double total = 0.0;
        for (int k = first; k < last; ++k) {
            w.push_back(lanczos((k - centre + 0.5) / filter_scale));
            total += w.back();
        }
        t.first[static_cast<size_t>(i)] = first;
        t.count[static_cast<size_t>(i)] = static_cast<int>(w.size());
        int32_t* fixed = &t.weights[static_cast<size_t>(i) * t.pairs * 2];
        for (size_t k = 0; k < w.size(); ++k) {
            const double normal = total != 0.0 ? w[k] / total : w[k];
            fixed[k] = static_cast<int32_t>(std::lround(normal * (1 << kSmallPrecision)));
        }
        int32_t* paired = &t.paired[static_cast<size_t>(i) * t.pairs];
        for (int k = 0; k < t.pairs; ++k) {
            paired[k] = static_cast<int32_t>(static_cast<uint32_t>(fixed[2 * k + 1]) << 16 |
                                             (static_cast<uint32_t>(fixed[2 * k]) & 0xFFFF));
        }
    }
    return t;
}

uint8_t to_byte(int32_t acc) {
    return static_cast<uint8_t>(std::clamp(acc >> kSmallPrecision, 0, 255));
}

// A screenshot-sized picture is resampled on a few threads, band by band;
// small ones (recognition crops) are not worth a thread.
int threads_for(const platform::BgraImage& out) {
    constexpr size_t kPixelsPerThread = 256 * 1024;
    const size_t pixels = static_cast<size_t>(out.width) * out.height;
    return static_cast<int>(std::min<size_t>(4, 1 + pixels / kPixelsPerThread));
}

// `Rows` rows resampled along their length side by side: each output pixel
// from its run of source pixels, two source pixels at a time from one 8-byte
// load, their channels interleaved so that one multiply-add weighs both; the
// rows share each pixel's taps and weights.
template <int Rows>
void resample_row_group(const uint8_t* const* in, uint8_t* const* out, const Taps& t, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (kSmallPrecision - 1));
    for (int x = 0; x < width; ++x) {
        const size_t first = static_cast<size_t>(t.first[static_cast<size_t>(x)]) * 4;
        const int32_t* w = t.pairs_of(x);
        const int pairs = t.pairs_in(x);
        // Unrolled, so that the sums stay in registers.
        __m128i acc[Rows];
#pragma GCC unroll 4
        for (auto& a : acc) {
            a = half;
        }
        for (int k = 0; k < pairs; ++k) {
            const __m128i weights = _mm_set1_epi32(w[k]);
            const size_t at = first + static_cast<size_t>(k) * 8;
#pragma GCC unroll 4
            for (int r = 0; r < Rows; ++r) {
                const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in[r] + at));
                const __m128i both = _mm_unpacklo_epi8(two, _mm_srli_si128(two, 4));
                acc[r] =
                    _mm_add_epi32(acc[r], _mm_madd_epi16(_mm_unpacklo_epi8(both, zero), weights));
            }
        }
#pragma GCC unroll 4
        for (int r = 0; r < Rows; ++r) {
            const __m128i shifted = _mm_srai_epi32(acc[r], kSmallPrecision);
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(shifted, zero), zero);
            const int32_t pixel = _mm_cvtsi128_si32(bytes);
            std::memcpy(out[r] + static_cast<size_t>(x) * 4, &pixel, 4);
        }
    }
}

// Along rows, four rows at a time. An odd run reads one pixel past its end
// with a weight of 0; the last row is copied with room for it.
platform::BgraImage resample_rows(const platform::BgraImage& src, int width) {
    constexpr int kGroup = 4;
    platform::BgraImage out{width, src.height,
                            std::vector<uint8_t>(static_cast<size_t>(width) * src.height * 4)};
    const Taps t = axis_taps(src.width, width);
    const size_t stride = static_cast<size_t>(src.width) * 4;
    for_bands(src.height, threads_for(out), [&](int first_row, int end_row) {
        std::vector<uint8_t> last_row;
        const uint8_t* in[kGroup];
        uint8_t* o[kGroup];
        for (int y = first_row; y < end_row; y += kGroup) {
            const int rows = std::min(kGroup, end_row - y);
            for (int r = 0; r < rows; ++r) {
                in[r] = src.pixels.data() + static_cast<size_t>(y + r) * stride;
                o[r] = out.pixels.data() + static_cast<size_t>(y + r) * width * 4;
                if (y + r == src.height - 1) {
                    last_row.assign(in[r], in[r] + stride);
                    last_row.resize(stride + 8);
                    in[r] = last_row.data();
                }
            }
            if (rows == kGroup) {
                resample_row_group<kGroup>(in, o, t, width);
            } else {
                for (int r = 0; r < rows; ++r) {
                    resample_row_group<1>(in + r, o + r, t, width);
                }
            }
        }
    });
    return out;
}

// The weighted sum of rows for 16 bytes of an output row at `offset`, two
// source rows at a time through the paired multiply-add.
void column_block(const uint8_t* const* rows, const int32_t* paired, int pairs, size_t offset,
                  uint8_t* o) {
    const __m128i zero = _mm_setzero_si128();
    // Unrolled, so that the sums stay in registers.
    __m128i acc[4];
#pragma GCC unroll 4
    for (auto& a : acc) {
        a = _mm_set1_epi32(1 << (kSmallPrecision - 1));
    }
    for (int k = 0; k < pairs; ++k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * k] + offset));
        const __m128i b =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * k + 1] + offset));
        const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(paired + 4 * k));
        const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
        acc[0] = _mm_add_epi32(acc[0], _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), weights));
        acc[1] = _mm_add_epi32(acc[1], _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), weights));
        acc[2] = _mm_add_epi32(acc[2], _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), weights));
        acc[3] = _mm_add_epi32(acc[3], _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), weights));
    }
#pragma GCC unroll 4
    for (auto& a : acc) {
        a = _mm_srai_epi32(a, kSmallPrecision);
    }
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(acc[0], acc[1]), _mm_packs_epi32(acc[2], acc[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
}

// Along columns: each output row as the weighted sum of whole source rows
// (the row past an odd run is its last one again, with a weight of 0).
platform::BgraImage resample_columns(const platform::BgraImage& src, int height) {
    const size_t stride = static_cast<size_t>(src.width) * 4;
    platform::BgraImage out{src.width, height, std::vector<uint8_t>(stride * height)};
    const Taps t = axis_taps(src.height, height);
    for_bands(height, threads_for(out), [&](int first_row, int end_row) {
        std::vector<const uint8_t*> rows(static_cast<size_t>(t.pairs) * 2);
        std::vector<int32_t> weights(static_cast<size_t>(t.pairs) * 4);
        for (int y = first_row; y < end_row; ++y) {
            const int count = t.count[static_cast<size_t>(y)];
            const int pairs = t.pairs_in(y);
            for (int k = 0; k < pairs * 2; ++k) {
                rows[static_cast<size_t>(k)] =
                    src.pixels.data() +
                    static_cast<size_t>(t.first[static_cast<size_t>(y)] + std::min(k, count - 1)) *
                        stride;
            }
            for (int k = 0; k < pairs * 4; ++k) {
                weights[static_cast<size_t>(k)] = t.pairs_of(y)[k / 4];
            }
            uint8_t* o = out.pixels.data() + static_cast<size_t>(y) * stride;
            size_t i = 0;
            for (; i + 16 <= stride; i += 16) {
                column_block(rows.data(), weights.data(), pairs, i, o + i);
            }
            const int32_t* w = t.weights_of(y);
            for (; i < stride; ++i) {  // the last bytes of a narrow row
                int32_t acc = 1 << (kSmallPrecision - 1);
                for (int k = 0; k < count; ++k) {
                    acc += rows[static_cast<size_t>(k)][i] * w[k];
                }
                o[i] = to_byte(acc);
            }
        }
    });
    return out;
}

}  // namespace

platform::BgraImage resize_lanczos(const platform::BgraImage& image, int width, int height) {
    return resample_columns(resample_rows(image, width), height);
}

}  // namespace hdb::imaging
