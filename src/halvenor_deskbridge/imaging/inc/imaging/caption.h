#pragma once
// Text drawn onto pictures in a TrueType font, with an outline around every
// glyph.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/colour.h"
#include "imaging/picture.h"

namespace hdb::imaging {

// The fonts tried in order; each name that is not found as written is looked
// for by its exact file name in the system's fonts folder and its subfolders.
inline constexpr std::string_view kFontNames[] = {
    "arial.ttf", "segoeui.ttf", "DejaVuSans.ttf", "/System/Library/Fonts/Supplemental/Arial.ttf"};

// The bytes of the first font of `names` that exists and parses as a
// TrueType font; nothing when none does.
std::optional<std::string> find_font(const std::vector<std::string_view>& names,
                                     const std::optional<std::string>& fonts_folder);

struct Caption {
    std::string text;  // UTF-8; "\n" starts a new line
    double x = 20;     // left end of the first line
    double y = 20;     // the first line's ascender line
    int size = 12;     // em size in pixels
    Rgba fill;
    Rgba outline;
    int outline_width = 1;
};

// `caption` drawn onto an Rgba copy of `p` (the outline under the fill),
// blending every channel, opacity included, towards the ink. Without a font
// the built-in bitmap font is used at its own size. Glyphs beyond the
// picture are cut off. The result is Rgba.
Picture draw_caption(const Picture& p, const Caption& caption, const std::optional<std::string>& font);

}  // namespace hdb::imaging
