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
// normalised weights, `size` of them per output pixel (unused ones are 0).
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int32_t> weights;
    int size = 0;
};

Taps axis_taps(int in, int out) {
    const double scale = static_cast<double>(in) / out;
    const double filter_scale = std::max(scale, 1.0);
    const double support = kLobes * filter_scale;
    Taps t;
    t.size = static_cast<int>(std::ceil(support)) * 2 + 1;
    t.first.resize(static_cast<size_t>(out));
    t.count.resize(static_cast<size_t>(out));
    t.weights.assign(static_cast<size_t>(out) * t.size, 0);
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
        int32_t* fixed = &t.weights[static_cast<size_t>(i) * t.size];
        for (size_t k = 0; k < w.size(); ++k) {
            const double normal = total != 0.0 ? w[k] / total : w[k];
            fixed[k] = static_cast<int32_t>(std::lround(normal * (1 << kSmallPrecision)));
        }
    }
    return t;
}

uint8_t to_byte(int32_t acc) {
    return static_cast<uint8_t>(std::clamp(acc >> kSmallPrecision, 0, 255));
}

// Two 16-bit weights, one in each half of every 32-bit lane.
__m128i weight_pair(int32_t first, int32_t second) {
    const uint32_t lane =
        static_cast<uint32_t>(second) << 16 | (static_cast<uint32_t>(first) & 0xFFFF);
    return _mm_set1_epi32(static_cast<int32_t>(lane));
}

__m128i pixel_at(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

// A screenshot-sized picture is resampled on a few threads, band by band;
// small ones (recognition crops) are not worth a thread.
int threads_for(const platform::BgraImage& out) {
    constexpr size_t kPixelsPerThread = 256 * 1024;
    const size_t pixels = static_cast<size_t>(out.width) * out.height;
    return static_cast<int>(std::min<size_t>(4, 1 + pixels / kPixelsPerThread));
}

// Along rows: each output pixel from its run of source pixels, two source
// pixels at a time, their channels interleaved so that one multiply-add
// weighs both.
platform::BgraImage resample_rows(const platform::BgraImage& src, int width) {
    platform::BgraImage out{width, src.height,
                            std::vector<uint8_t>(static_cast<size_t>(width) * src.height * 4)};
    const Taps t = axis_taps(src.width, width);
    for_bands(src.height, threads_for(out), [&](int first_row, int end_row) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi32(1 << (kSmallPrecision - 1));
        for (int y = first_row; y < end_row; ++y) {
            const uint8_t* row = src.pixels.data() + static_cast<size_t>(y) * src.width * 4;
            uint8_t* o = out.pixels.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x, o += 4) {
                const uint8_t* p = row + static_cast<size_t>(t.first[static_cast<size_t>(x)]) * 4;
                const int32_t* w = &t.weights[static_cast<size_t>(x) * t.size];
                const int count = t.count[static_cast<size_t>(x)];
                __m128i acc = half;
                for (int k = 0; k < count; k += 2, p += 8) {
                    const bool pair = k + 1 < count;
                    const __m128i both =
                        _mm_unpacklo_epi8(pixel_at(p), pair ? pixel_at(p + 4) : zero);
                    const __m128i samples = _mm_unpacklo_epi8(both, zero);
                    acc = _mm_add_epi32(
                        acc, _mm_madd_epi16(samples, weight_pair(w[k], pair ? w[k + 1] : 0)));
                }
                const __m128i shifted = _mm_srai_epi32(acc, kSmallPrecision);
                const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(shifted, zero), zero);
                const int32_t pixel = _mm_cvtsi128_si32(bytes);
                std::memcpy(o, &pixel, 4);
            }
        }
    });
    return out;
}

// The weighted sum of rows for 16 bytes of an output row at `offset`, two
// source rows at a time through the paired multiply-add.
void column_block(const uint8_t* const* rows, const int32_t* w, int count, size_t offset,
                  uint8_t* o) {
    const __m128i zero = _mm_setzero_si128();
    __m128i acc[4];
    for (auto& a : acc) {
        a = _mm_set1_epi32(1 << (kSmallPrecision - 1));
    }
    for (int k = 0; k < count; k += 2) {
        const bool pair = k + 1 < count;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + offset));
        const __m128i b =
            pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + offset)) : zero;
        const __m128i weights = weight_pair(w[k], pair ? w[k + 1] : 0);
        const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
        acc[0] = _mm_add_epi32(acc[0], _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), weights));
        acc[1] = _mm_add_epi32(acc[1], _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), weights));
        acc[2] = _mm_add_epi32(acc[2], _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), weights));
        acc[3] = _mm_add_epi32(acc[3], _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), weights));
    }
    for (auto& a : acc) {
        a = _mm_srai_epi32(a, kSmallPrecision);
    }
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(acc[0], acc[1]), _mm_packs_epi32(acc[2], acc[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
}

// Along columns: each output row as the weighted sum of whole source rows.
platform::BgraImage resample_columns(const platform::BgraImage& src, int height) {
    const size_t stride = static_cast<size_t>(src.width) * 4;
    platform::BgraImage out{src.width, height, std::vector<uint8_t>(stride * height)};
    const Taps t = axis_taps(src.height, height);
    for_bands(height, threads_for(out), [&](int first_row, int end_row) {
        std::vector<const uint8_t*> rows(static_cast<size_t>(t.size));
        for (int y = first_row; y < end_row; ++y) {
            const int32_t* w = &t.weights[static_cast<size_t>(y) * t.size];
            const int count = t.count[static_cast<size_t>(y)];
            for (int k = 0; k < count; ++k) {
                rows[static_cast<size_t>(k)] =
                    src.pixels.data() +
                    static_cast<size_t>(t.first[static_cast<size_t>(y)] + k) * stride;
            }
            uint8_t* o = out.pixels.data() + static_cast<size_t>(y) * stride;
            size_t i = 0;
            for (; i + 16 <= stride; i += 16) {
                column_block(rows.data(), w, count, i, o + i);
            }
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
