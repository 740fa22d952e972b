#include "imaging/pixels.h"

#include <emmintrin.h>  // SSE2, present on every x86-64 processor

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "imaging/resize.h"
#include "platform/parallel.h"

namespace hdb::imaging {

namespace {

using platform::BgraImage;
using platform::for_bands;

constexpr uint8_t kOpaque = 0xFF;

BgraImage blank(int w, int h) {
    return BgraImage{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
}

Picture like(const Picture& p, BgraImage raster) { return Picture{std::move(raster), p.mode}; }

size_t at(int width, int x, int y) { return (static_cast<size_t>(y) * width + x) * 4; }

// Large pictures are worked on a few threads, band by band.
int threads_for(size_t pixels) {
    constexpr size_t kPixelsPerThread = 256 * 1024;
    return static_cast<int>(std::min<size_t>(8, 1 + pixels / kPixelsPerThread));
}

// Moves every pixel: the output pixel (x, y) of a w x h result comes from
// source(x, y) of the input.
template <class Source>
Picture remap(const Picture& p, int w, int h, const Source& source) {
    BgraImage out = blank(w, h);
    for_bands(h, threads_for(out.pixels.size() / 4), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto [sx, sy] = source(x, y);
                std::memcpy(&out.pixels[at(w, x, y)], &p.raster.pixels[at(p.width(), sx, sy)], 4);
            }
        }
    });
    return like(p, std::move(out));
}

uint8_t clip8(double v) { return v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<uint8_t>(v); }

// Colours weighted by opacity, and back, rounding as Pillow does.
uint8_t times_alpha(uint8_t c, uint8_t a) {
    const unsigned t = static_cast<unsigned>(c) * a + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

void premultiply(BgraImage& image) {
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            image.pixels[i + c] = times_alpha(image.pixels[i + c], image.pixels[i + 3]);
        }
    }
}

void unpremultiply(BgraImage& image) {
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const unsigned a = image.pixels[i + 3];
        if (a == 0 || a == kOpaque) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            image.pixels[i + c] =
                static_cast<uint8_t>(std::min(255u, 255u * image.pixels[i + c] / a));
        }
    }
}

}  // namespace

uint8_t luma(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>((red * 19595u + green * 38470u + blue * 7471u + 0x8000u) >> 16);
}

Picture to_rgb(const Picture& p) {
    Picture out = p;
    out.mode = Mode::Rgb;
    if (p.mode == Mode::Rgba) {
        for (size_t i = 3; i < out.raster.pixels.size(); i += 4) {
            out.raster.pixels[i] = kOpaque;
        }
    }
    return out;
}

Picture to_rgba(const Picture& p) {
    Picture out = p;
    out.mode = Mode::Rgba;
    return out;
}

Picture crop(const Picture& p, int x, int y, int w, int h) {
    BgraImage out = blank(w, h);
    for (int row = 0; row < h; ++row) {
        std::memcpy(&out.pixels[at(w, 0, row)], &p.raster.pixels[at(p.width(), x, y + row)],
                    static_cast<size_t>(w) * 4);
    }
    return like(p, std::move(out));
}

Picture flip_left_right(const Picture& p) {
    const int w = p.width();
    return remap(p, w, p.height(), [w](int x, int y) { return std::pair{w - 1 - x, y}; });
}

Picture flip_top_bottom(const Picture& p) {
    BgraImage out = blank(p.width(), p.height());
    const size_t stride = static_cast<size_t>(p.width()) * 4;
    for (int y = 0; y < p.height(); ++y) {
        std::memcpy(&out.pixels[y * stride], &p.raster.pixels[(p.height() - 1 - y) * stride],
                    stride);
    }
    return like(p, std::move(out));
}

Picture quarter_turns(const Picture& p, int turns) {
    const int w = p.width();
    const int h = p.height();
    switch (((turns % 4) + 4) % 4) {
        case 0:
            return p;
        case 1:  // counter-clockwise: the right column becomes the top row
            return remap(p, h, w, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
        case 2:
            return remap(p, w, h, [w, h](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; });
        default:  // clockwise: the left column becomes the top row
            return remap(p, h, w, [h](int x, int y) { return std::pair{y, h - 1 - x}; });
    }
}

Picture transpose(const Picture& p) {
    return remap(p, p.height(), p.width(), [](int x, int y) { return std::pair{y, x}; });
}

Picture transverse(const Picture& p) {
    const int w = p.width();
    const int h = p.height();
    return remap(p, h, w, [w, h](int x, int y) { return std::pair{w - 1 - y, h - 1 - x}; });
}

Picture resize(const Picture& p, int w, int h) {
    if (w == p.width() && h == p.height()) {
        return p;
    }
    if (p.mode != Mode::Rgba) {
        return like(p, resize_lanczos(p.raster, w, h));
    }
    BgraImage weighted = p.raster;
    premultiply(weighted);
    BgraImage out = resize_lanczos(weighted, w, h);
    unpremultiply(out);
    return like(p, std::move(out));
}

namespace {

// The affine map from output pixel centres to input coordinates of a turn
// by `degrees` counter-clockwise, on a canvas grown to hold the corners.
struct Turn {
    double a, b, c, d, e, f;
    int width, height;
};

double round15(double v) { return std::round(v * 1e15) / 1e15; }

Turn turn_for(int w, int h, double degrees) {
    const double angle = -std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0) *
                         std::numbers::pi / 180.0;
    Turn t{round15(std::cos(angle)), round15(std::sin(angle)), 0.0, round15(-std::sin(angle)),
           round15(std::cos(angle)), 0.0, w, h};
    auto apply = [&t](double x, double y) {
        return std::pair{t.a * x + t.b * y + t.c, t.d * x + t.e * y + t.f};
    };
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    std::tie(t.c, t.f) = apply(-cx, -cy);
    t.c += cx;
    t.f += cy;
    double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {double(w), 0.0}, {double(w), double(h)},
                              {0.0, double(h)}}) {
        const auto [tx, ty] = apply(x, y);
        min_x = std::min(min_x, tx);
        max_x = std::max(max_x, tx);
        min_y = std::min(min_y, ty);
        max_y = std::max(max_y, ty);
    }
    t.width = static_cast<int>(std::ceil(max_x) - std::floor(min_x));
    t.height = static_cast<int>(std::ceil(max_y) - std::floor(min_y));
    std::tie(t.c, t.f) = apply(-(t.width - w) / 2.0, -(t.height - h) / 2.0);
    return t;
}

// Cubic convolution weights of the four neighbours at fraction `d`, with
// the sharper a = -1 that Pillow's turns use, so that both agree.
std::array<float, 4> cubic_weights(double d) {
    constexpr double kA = -1.0;
    auto k = [](double x) {
        x = std::abs(x);
        if (x < 1.0) {
            return ((kA + 2.0) * x - (kA + 3.0)) * x * x + 1.0;
        }
        if (x < 2.0) {
            return ((kA * x - 5.0 * kA) * x + 8.0 * kA) * x - 4.0 * kA;
        }
        return 0.0;
    };
    return {static_cast<float>(k(1.0 + d)), static_cast<float>(k(d)),
            static_cast<float>(k(1.0 - d)), static_cast<float>(k(2.0 - d))};
}

// The four bytes of a pixel as four floats.
__m128 channels(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero), zero));
}

}  // namespace

Size rotated_size(int width, int height, double degrees) {
    const Turn t = turn_for(width, height, degrees);
    return {t.width, t.height};
}

Picture rotate(const Picture& p, double degrees) {
    const Turn t = turn_for(p.width(), p.height(), degrees);
    const bool alpha = p.mode == Mode::Rgba;
    BgraImage source = p.raster;
    if (alpha) {
        premultiply(source);
    }
    BgraImage out = blank(t.width, t.height);
    const std::array<uint8_t, 4> fill{255, 255, 255, static_cast<uint8_t>(alpha ? 0 : 255)};
    const int w = p.width();
    const int h = p.height();
    for_bands(t.height, threads_for(out.pixels.size() / 4), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uint8_t* o = &out.pixels[at(t.width, 0, y)];
            for (int x = 0; x < t.width; ++x, o += 4) {
                const double xin = t.a * (x + 0.5) + t.b * (y + 0.5) + t.c;
                const double yin = t.d * (x + 0.5) + t.e * (y + 0.5) + t.f;
                if (xin < 0.0 || yin < 0.0 || xin >= w || yin >= h) {
                    std::memcpy(o, fill.data(), 4);
                    continue;
                }
                const double sx = xin - 0.5;
                const double sy = yin - 0.5;
                const int x0 = static_cast<int>(std::floor(sx));
                const int y0 = static_cast<int>(std::floor(sy));
                const auto wx = cubic_weights(sx - x0);
                const auto wy = cubic_weights(sy - y0);
                std::array<int, 4> columns;
                for (int k = 0; k < 4; ++k) {
                    columns[k] = std::clamp(x0 - 1 + k, 0, w - 1) * 4;
                }
                // The four channels of a pixel side by side in one register.
                __m128 sum = _mm_setzero_ps();
                for (int j = 0; j < 4; ++j) {
                    const uint8_t* row = &source.pixels[at(w, 0, std::clamp(y0 - 1 + j, 0, h - 1))];
                    __m128 line = _mm_setzero_ps();
                    for (int k = 0; k < 4; ++k) {
                        line = _mm_add_ps(line, _mm_mul_ps(channels(row + columns[k]), _mm_set1_ps(wx[k])));
                    }
                    sum = _mm_add_ps(sum, _mm_mul_ps(line, _mm_set1_ps(wy[j])));
                }
                // Truncated, as Pillow does; the packs clamp to 0..255.
                const __m128i whole = _mm_cvttps_epi32(sum);
                const __m128i zero = _mm_setzero_si128();
                const int32_t bytes = _mm_cvtsi128_si32(
                    _mm_packus_epi16(_mm_packs_epi32(whole, zero), zero));
                std::memcpy(o, &bytes, 4);
            }
        }
    });
    if (alpha) {
        unpremultiply(out);
    } else {
        for (size_t i = 3; i < out.pixels.size(); i += 4) {
            out.pixels[i] = kOpaque;
        }
    }
    return like(p, std::move(out));
}

Picture enhance(const Picture& p, Enhancement kind, double factor) {
    Picture out = p.mode == Mode::L ? to_rgb(p) : p;
    auto& px = out.raster.pixels;
    const auto f = static_cast<float>(factor);
    auto blend = [f](uint8_t reference, uint8_t value) {
        return clip8(static_cast<float>(reference) + f * (static_cast<int>(value) - reference));
    };
    switch (kind) {
        case Enhancement::Brightness:
            for (size_t i = 0; i < px.size(); i += 4) {
                for (int c = 0; c < 3; ++c) {
                    px[i + c] = blend(0, px[i + c]);
                }
            }
            break;
        case Enhancement::Contrast: {
            uint64_t total = 0;
            for (size_t i = 0; i < px.size(); i += 4) {
                total += luma(px[i + 2], px[i + 1], px[i]);
            }
            const double mean = static_cast<double>(total) / static_cast<double>(px.size() / 4);
            const auto grey = static_cast<uint8_t>(static_cast<int>(mean + 0.5));
            for (size_t i = 0; i < px.size(); i += 4) {
                for (int c = 0; c < 3; ++c) {
                    px[i + c] = blend(grey, px[i + c]);
                }
            }
            break;
        }
        default: {  // saturation: against the picture's own grey
            for (size_t i = 0; i < px.size(); i += 4) {
                const uint8_t grey = luma(px[i + 2], px[i + 1], px[i]);
                for (int c = 0; c < 3; ++c) {
                    px[i + c] = blend(grey, px[i + c]);
                }
            }
            break;
        }
    }
    return out;
}

namespace {

// The fractional radius of each of three box passes that together blur
// like a Gaussian of standard deviation `sigma` (Gwosdek et al., extended box).
float box_radius(float sigma, int passes) {
    const float sigma2 = sigma * sigma / static_cast<float>(passes);
    const float length = std::sqrt(12.0f * sigma2 + 1.0f);
    const float whole = std::floor((length - 1.0f) / 2.0f);
    float fraction = (2 * whole + 1) * (whole * (whole + 1) - 3 * sigma2);
    fraction /= 6 * (sigma2 - (whole + 1) * (whole + 1));
    return whole + fraction;
}

// The weights of one extended box pass in 24-bit fixed point: every pixel
// of the window [-r, r] weighs `inner`, the two beyond it `outer`.
struct BoxWeights {
    int r;
    uint32_t inner;
    uint32_t outer;
};

BoxWeights box_weights(float radius) {
    const int r = static_cast<int>(radius);
    const auto inner = static_cast<uint32_t>(static_cast<float>(1 << 24) / (radius * 2 + 1));
    const uint32_t outer = ((1u << 24) - static_cast<uint32_t>(r * 2 + 1) * inner) / 2;
    return {r, inner, outer};
}

uint8_t box_value(uint32_t sum, uint32_t edges, const BoxWeights& w) {
    return static_cast<uint8_t>((sum * w.inner + edges * w.outer + (1u << 23)) >> 24);
}

// One pass of the extended box over `count` values spaced `step` bytes
// apart in each of `lanes` side-by-side lanes (four channels of a row, or
// the bytes of a band of columns), in place. `padded` is scratch space.
void box_line(uint8_t* data, int count, size_t step, int lanes, const BoxWeights& w,
              std::vector<uint8_t>& padded) {
    const int pad = w.r + 1;
    const size_t width = static_cast<size_t>(lanes);
    padded.resize(static_cast<size_t>(count + 2 * pad) * width);
    // The line with its end values repeated beyond both ends.
    for (int i = -pad; i < count + pad; ++i) {
        const int from = std::clamp(i, 0, count - 1);
        std::memcpy(&padded[static_cast<size_t>(i + pad) * width], data + static_cast<size_t>(from) * step,
                    width);
    }
    uint32_t sum[256];
    for (int lane = 0; lane < lanes; ++lane) {
        sum[lane] = 0;
    }
    auto at = [&](int i) { return &padded[static_cast<size_t>(i + pad) * width]; };
    for (int k = -w.r; k <= w.r; ++k) {
        const uint8_t* v = at(k);
        for (int lane = 0; lane < lanes; ++lane) {
            sum[lane] += v[lane];
        }
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t* before = at(i - w.r - 1);
        const uint8_t* after = at(i + w.r + 1);
        const uint8_t* leaving = at(i - w.r);
        uint8_t* o = data + static_cast<size_t>(i) * step;
        for (int lane = 0; lane < lanes; ++lane) {
            o[lane] = box_value(sum[lane], static_cast<uint32_t>(before[lane]) + after[lane], w);
            sum[lane] += static_cast<uint32_t>(after[lane]) - leaving[lane];
        }
    }
}

void box_rows(BgraImage& image, const BoxWeights& w, int passes) {
    for_bands(image.height, threads_for(image.pixels.size() / 4), [&](int first, int end) {
        std::vector<uint8_t> padded;
        for (int y = first; y < end; ++y) {
            for (int pass = 0; pass < passes; ++pass) {
                box_line(&image.pixels[at(image.width, 0, y)], image.width, 4, 4, w, padded);
            }
        }
    });
}

// Down the columns, a band of 64 bytes (16 pixels) at a time.
void box_columns(BgraImage& image, const BoxWeights& w, int passes) {
    constexpr int kBand = 64;
    const size_t stride = static_cast<size_t>(image.width) * 4;
    const int bands = static_cast<int>((stride + kBand - 1) / kBand);
    for_bands(bands, threads_for(image.pixels.size() / 4), [&](int first, int end) {
        std::vector<uint8_t> padded;
        for (int band = first; band < end; ++band) {
            const size_t offset = static_cast<size_t>(band) * kBand;
            const int lanes = static_cast<int>(std::min<size_t>(kBand, stride - offset));
            for (int pass = 0; pass < passes; ++pass) {
                box_line(&image.pixels[offset], image.height, stride, lanes, w, padded);
            }
        }
    });
}

}  // namespace

Picture gaussian_blur(const Picture& p, double radius) {
    Picture out = p;
    if (radius <= 0.0) {
        return out;
    }
    constexpr int kPasses = 3;
    const BoxWeights w = box_weights(box_radius(static_cast<float>(radius), kPasses));
    box_rows(out.raster, w, kPasses);
    box_columns(out.raster, w, kPasses);
    return out;
}

Picture unsharp_mask(const Picture& p, double radius, int percent, int threshold) {
    Picture out = gaussian_blur(p, radius);
    // What each difference from the blurred value adds, by difference.
    std::array<int, 511> added{};
    for (int diff = -255; diff <= 255; ++diff) {
        added[static_cast<size_t>(diff + 255)] = std::abs(diff) > threshold ? diff * percent / 100 : 0;
    }
    auto& px = out.raster.pixels;
    const auto& in = p.raster.pixels;
    const int rows = p.height();
    const size_t stride = static_cast<size_t>(p.width()) * 4;
    for_bands(rows, threads_for(px.size() / 4), [&](int first, int end) {
        for (size_t i = first * stride; i < end * stride; ++i) {
            const int diff = static_cast<int>(in[i]) - px[i];
            px[i] = static_cast<uint8_t>(std::clamp(in[i] + added[static_cast<size_t>(diff + 255)], 0, 255));
        }
    });
    return out;
}

Picture grayscale(const Picture& p) {
    Picture out = p;
    out.mode = p.mode == Mode::Rgba ? Mode::Rgba : Mode::Rgb;
    auto& px = out.raster.pixels;
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint8_t grey = luma(px[i + 2], px[i + 1], px[i]);
        px[i] = px[i + 1] = px[i + 2] = grey;
        px[i + 3] = kOpaque;
    }
    return out;
}

Picture auto_contrast(const Picture& p, int cutoff_percent) {
    Picture out = p.mode == Mode::Rgba ? to_rgb(p) : p;
    auto& px = out.raster.pixels;
    const uint64_t n = px.size() / 4;
    for (int c = 0; c < 3; ++c) {
        std::array<uint64_t, 256> h{};
        for (size_t i = static_cast<size_t>(c); i < px.size(); i += 4) {
            ++h[px[i]];
        }
        auto cut_from = [&](int start, int step) {
            uint64_t cut = n * static_cast<uint64_t>(cutoff_percent) / 100;
            for (int level = start; level >= 0 && level < 256 && cut > 0; level += step) {
                const uint64_t taken = std::min(cut, h[level]);
                h[level] -= taken;
                cut -= taken;
            }
        };
        cut_from(0, 1);
        cut_from(255, -1);
        int lo = 0;
        while (lo < 256 && h[lo] == 0) {
            ++lo;
        }
        int hi = 255;
        while (hi >= 0 && h[hi] == 0) {
            --hi;
        }
        if (hi <= lo) {
            continue;
        }
        const double scale = 255.0 / (hi - lo);
        const double offset = -lo * scale;
        std::array<uint8_t, 256> map{};
        for (int v = 0; v < 256; ++v) {
            map[v] = static_cast<uint8_t>(std::clamp(static_cast<int>(v * scale + offset), 0, 255));
        }
        for (size_t i = static_cast<size_t>(c); i < px.size(); i += 4) {
            px[i] = map[px[i]];
        }
    }
    return out;
}

}  // namespace hdb::imaging
