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

// The source pixels and normalised weights that make one output pixel.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// For each of `out` pixels along an axis of `in` pixels.
std::vector<Taps> axis_taps(int in, int out) {
    const double scale = static_cast<double>(in) / out;
    const double filter_scale = std::max(scale, 1.0);
    const double support = kLobes * filter_scale;
    std::vector<Taps> taps(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        const double centre = (i + 0.5) * scale;
        const int first = std::max(0, static_cast<int>(centre - support + 0.5));
        const int last = std::min(in, static_cast<int>(centre + support + 0.5));
        Taps& t = taps[static_cast<size_t>(i)];
        t.first = first;
        double total = 0.0;
        for (int k = first; k < last; ++k) {
            const double w = lanczos((k - centre + 0.5) / filter_scale);
            t.weights.push_back(w);
            total += w;
        }
        if (total != 0.0) {
            for (auto& w : t.weights) {
                w /= total;
            }
        }
    }
    return taps;
}

uint8_t to_byte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Resamples along rows (`horizontal`) or columns.
platform::BgraImage resample(const platform::BgraImage& src, int width, int height,
                             bool horizontal) {
    platform::BgraImage out{width, height,
                            std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    const auto taps = horizontal ? axis_taps(src.width, width) : axis_taps(src.height, height);
    const auto at = [](const platform::BgraImage& img, int x, int y) {
        return (static_cast<size_t>(y) * img.width + x) * 4;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Taps& t = taps[static_cast<size_t>(horizontal ? x : y)];
            double sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const int s = t.first + static_cast<int>(k);
                const size_t p = horizontal ? at(src, s, y) : at(src, x, s);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += t.weights[k] * src.pixels[p + c];
                }
            }
            const size_t o = at(out, x, y);
            for (int c = 0; c < 4; ++c) {
                out.pixels[o + c] = to_byte(sum[c]);
            }
        }
    }
    return out;
}

}  // namespace

platform::BgraImage resize_lanczos(const platform::BgraImage& image, int width, int height) {
    const auto wide = resample(image, width, image.height, true);
    return resample(wide, width, height, false);
}

}  // namespace hdb::ocr
