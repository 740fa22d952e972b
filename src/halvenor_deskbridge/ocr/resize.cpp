#include "ocr/resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace hdb::ocr {

namespace {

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

// Weights in fixed point: sums of 8-bit samples times weights stay inside 32
// bits even with the negative lobes, and one shift rounds the result.
constexpr int kPrecision = 22;
constexpr int32_t kHalf = 1 << (kPrecision - 1);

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
            fixed[k] = static_cast<int32_t>(std::lround(normal * (1 << kPrecision)));
        }
    }
    return t;
}

uint8_t to_byte(int32_t acc) {
    return static_cast<uint8_t>(std::clamp(acc >> kPrecision, 0, 255));
}

// Along rows: each output pixel from its run of source pixels, four
// channels at a time.
platform::BgraImage resample_rows(const platform::BgraImage& src, int width) {
    platform::BgraImage out{width, src.height,
                            std::vector<uint8_t>(static_cast<size_t>(width) * src.height * 4)};
    const Taps t = axis_taps(src.width, width);
    for (int y = 0; y < src.height; ++y) {
        const uint8_t* row = src.pixels.data() + static_cast<size_t>(y) * src.width * 4;
        uint8_t* o = out.pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, o += 4) {
            const uint8_t* p = row + static_cast<size_t>(t.first[static_cast<size_t>(x)]) * 4;
            const int32_t* w = &t.weights[static_cast<size_t>(x) * t.size];
            int32_t acc[4] = {kHalf, kHalf, kHalf, kHalf};
            const int count = t.count[static_cast<size_t>(x)];
            for (int k = 0; k < count; ++k, p += 4) {
                for (int c = 0; c < 4; ++c) {
                    acc[c] += p[c] * w[k];
                }
            }
            for (int c = 0; c < 4; ++c) {
                o[c] = to_byte(acc[c]);
            }
        }
    }
    return out;
}

// Along columns: each output row as the weighted sum of whole source rows.
platform::BgraImage resample_columns(const platform::BgraImage& src, int height) {
    const size_t stride = static_cast<size_t>(src.width) * 4;
    platform::BgraImage out{src.width, height, std::vector<uint8_t>(stride * height)};
    const Taps t = axis_taps(src.height, height);
    std::vector<int32_t> acc(stride);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), kHalf);
        const int32_t* w = &t.weights[static_cast<size_t>(y) * t.size];
        for (int k = 0; k < t.count[static_cast<size_t>(y)]; ++k) {
            const uint8_t* row = src.pixels.data() +
                                 static_cast<size_t>(t.first[static_cast<size_t>(y)] + k) * stride;
            const int32_t wk = w[k];
            for (size_t i = 0; i < stride; ++i) {
                acc[i] += row[i] * wk;
            }
        }
        uint8_t* o = out.pixels.data() + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < stride; ++i) {
            o[i] = to_byte(acc[i]);
        }
    }
    return out;
}

}  // namespace

platform::BgraImage resize_lanczos(const platform::BgraImage& image, int width, int height) {
    return resample_columns(resample_rows(image, width), height);
}

}  // namespace hdb::ocr
