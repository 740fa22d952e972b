#pragma once
// Colours as people and programs write them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace hdb::imaging {

struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    bool operator==(const Rgba&) const = default;
};

// Any letter case; at most 100 characters. Accepts the CSS colour names,
// "#" with 3, 4, 6 or 8 hexadecimal digits, rgb(r, g, b), rgba(r, g, b, a),
// rgb(r%, g%, b%), hsl(h, s%, l%) and hsv(h, s%, v%) (also written hsb).
// Components above 255 are taken as 255.
std::optional<Rgba> parse_colour(std::string_view text);

}  // namespace hdb::imaging
