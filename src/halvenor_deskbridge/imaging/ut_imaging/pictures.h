#pragma once
// Pictures and step records for the tests.
#include <cstdint>
#include <string>

#include "imaging/picture.h"
#include "json/parse.h"
#include "json/value.h"

namespace hdb::imaging::testing {

// A w x h picture whose pixels vary smoothly and in steps, so that filters
// have something to do: stripes, a gradient and a square.
inline Picture pattern(int w, int h, Mode mode = Mode::Rgb) {
    Picture p{{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)}, mode};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.raster.pixels[(static_cast<size_t>(y) * w + x) * 4];
            const bool square = x > w / 4 && x < w / 2 && y > h / 4 && y < h / 2;
            px[0] = static_cast<uint8_t>(square ? 30 : (x * 255) / std::max(1, w - 1));
            px[1] = static_cast<uint8_t>(((x / 3 + y / 5) % 2) != 0 ? 200 : 60);
            px[2] = static_cast<uint8_t>((y * 255) / std::max(1, h - 1));
            px[3] = mode == Mode::Rgba ? static_cast<uint8_t>((x * 7 + y * 3) % 256) : 255;
            if (mode == Mode::L) {
                px[0] = px[1] = px[2] = static_cast<uint8_t>((px[0] + px[1] + px[2]) / 3);
            }
        }
    }
    return p;
}

inline Picture filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255,
                      Mode mode = Mode::Rgb) {
    Picture p{{w, h, {}}, mode};
    for (int i = 0; i < w * h; ++i) {
        p.raster.pixels.insert(p.raster.pixels.end(), {b, g, r, a});
    }
    return p;
}

inline json::Value step(const std::string& json_text) { return json::parse(json_text); }

inline const uint8_t* pixel(const Picture& p, int x, int y) {
    return &p.raster.pixels[(static_cast<size_t>(y) * p.width() + x) * 4];
}

}  // namespace hdb::imaging::testing
