// Glyphs come from stb_truetype (header-only, the same rasteriser in both
// builds); the built-in font is stb_easy_font's. The outline is the fill
// grown by its width, measured with an exact Euclidean distance transform.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
// stb_easy_font has no implementation switch: its functions are static.
#include <stb/stb_easy_font.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "imaging/caption.h"
#include "imaging/pixels.h"
#include "platform/files.h"
#include "text/utf.h"

namespace hdb::imaging {

namespace {

bool parses_as_font(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12) {
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    stbtt_fontinfo font;
    return offset >= 0 && stbtt_InitFont(&font, data, offset) != 0;
}

std::optional<std::string> read_font(const std::string& path) {
    platform::ReadResult r = platform::read_file(path);
    if (r.status != platform::ReadStatus::Ok || !parses_as_font(r.bytes)) {
        return std::nullopt;
    }
    return std::move(r.bytes);
}

// The first file named exactly `name` under `folder`, subfolders included.
std::optional<std::string> search_folder(const std::filesystem::path& folder, std::string_view name) {
    std::error_code error;
    const auto wanted = std::filesystem::path(std::u8string(name.begin(), name.end()));
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() == wanted && it->is_regular_file(error)) {
            const std::u8string path = it->path().u8string();
            return std::string(path.begin(), path.end());
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> find_font(const std::vector<std::string_view>& names,
                                     const std::optional<std::string>& fonts_folder) {
    for (const std::string_view name : names) {
        const std::string as_written(name);
        if (platform::file_exists(as_written)) {
            if (auto font = read_font(as_written)) {
                return font;
            }
            continue;
        }
        if (!fonts_folder) {
            continue;
        }
        const std::filesystem::path folder(std::u8string(fonts_folder->begin(), fonts_folder->end()));
        if (const auto found = search_folder(folder, name)) {
            if (auto font = read_font(*found)) {
                return font;
            }
        }
    }
    return std::nullopt;
}

namespace {

// A rectangle of whole pixels in picture coordinates, end exclusive.
struct Area {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
};

// Coverage of the text (0..255) over `area`.
struct Mask {
    Area area;
    std::vector<uint8_t> cover;

    explicit Mask(Area a)
        : area(a.empty() ? Area{} : a),
          cover(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()), 0) {}
    uint8_t& at(int64_t x, int64_t y) {
        return cover[static_cast<size_t>((y - area.top) * area.width() + (x - area.left))];
    }
};

struct PlacedGlyph {
    int glyph;
    int64_t left;  // whole-pixel origin of the glyph's pen position
    int64_t baseline;
    float shift;   // the fraction of a pixel the pen is past `left`
    Area box;      // the glyph's bitmap in picture coordinates
};

// Positions and sizes are kept far inside the 64-bit range whatever the AI
// asked for; anything this far out is off the picture anyway.
constexpr double kFarAway = 1e12;

double bounded(double v) { return std::clamp(v, -kFarAway, kFarAway); }

std::vector<PlacedGlyph> lay_out(const stbtt_fontinfo& font, const Caption& c, float scale) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const double ascender = std::ceil(ascent * scale);
    const double line_step = ascender + c.outline_width + 4;
    std::vector<PlacedGlyph> placed;
    double baseline = bounded(c.y) + ascender;
    double pen = bounded(c.x);
    int previous = 0;
    for (const char32_t cp : text::to_u32(c.text)) {
        if (cp == U'\n') {
            baseline += line_step;
            pen = bounded(c.x);
            previous = 0;
            continue;
        }
        const int glyph = stbtt_FindGlyphIndex(&font, static_cast<int>(cp));
        if (previous != 0) {
            pen += stbtt_GetGlyphKernAdvance(&font, previous, glyph) * scale;
        }
        PlacedGlyph g{glyph, static_cast<int64_t>(std::floor(pen)),
                      static_cast<int64_t>(std::floor(baseline)),
                      static_cast<float>(pen - std::floor(pen)), {}};
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, g.shift, 0, &x0, &y0, &x1, &y1);
        g.box = {g.left + x0, g.baseline + y0, g.left + x1, g.baseline + y1};
        placed.push_back(g);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
        pen += advance * scale;
        previous = glyph;
    }
    return placed;
}

Area bounds_of(const std::vector<Area>& boxes) {
    Area a{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(),
           std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()};
    for (const Area& b : boxes) {
        if (b.empty()) {
            continue;
        }
        a.left = std::min(a.left, b.left);
        a.top = std::min(a.top, b.top);
        a.right = std::max(a.right, b.right);
        a.bottom = std::max(a.bottom, b.bottom);
    }
    return a;
}

Area intersect(const Area& a, const Area& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

Area grown(const Area& a, int64_t by) { return {a.left - by, a.top - by, a.right + by, a.bottom + by}; }

void render_glyphs(const stbtt_fontinfo& font, float scale, const std::vector<PlacedGlyph>& glyphs,
                   Mask& mask) {
    std::vector<uint8_t> bitmap;
    for (const PlacedGlyph& g : glyphs) {
        const Area visible = intersect(g.box, mask.area);
        if (visible.empty()) {
            continue;
        }
        const int w = static_cast<int>(g.box.width());
        const int h = static_cast<int>(g.box.height());
        bitmap.assign(static_cast<size_t>(w) * h, 0);
        stbtt_MakeGlyphBitmapSubpixel(&font, bitmap.data(), w, h, w, scale, scale, g.shift, 0,
                                      g.glyph);
        for (int64_t y = visible.top; y < visible.bottom; ++y) {
            for (int64_t x = visible.left; x < visible.right; ++x) {
                const uint8_t v = bitmap[static_cast<size_t>((y - g.box.top) * w + (x - g.box.left))];
                mask.at(x, y) = std::max(mask.at(x, y), v);
            }
        }
    }
}

// The quads of the built-in font, as boxes at (x, y).
std::vector<Area> builtin_boxes(const Caption& c) {
    std::string ascii;
    for (const char32_t cp : text::to_u32(c.text)) {
        ascii += cp == U'\n' || (cp >= 32 && cp < 127) ? static_cast<char>(cp) : '?';
    }
    std::vector<char> vertices(ascii.size() * 300 + 1024);
    const int quads = stb_easy_font_print(0, 0, ascii.data(), nullptr, vertices.data(),
                                          static_cast<int>(vertices.size()));
    const auto left = static_cast<int64_t>(std::floor(bounded(c.x)));
    const auto top = static_cast<int64_t>(std::floor(bounded(c.y)));
    std::vector<Area> boxes;
    constexpr size_t kVertex = 16;  // x, y, z as floats and four colour bytes
    for (int q = 0; q < quads; ++q) {
        float corner[2][2];
        std::memcpy(corner[0], &vertices[static_cast<size_t>(q) * 4 * kVertex], 8);
        std::memcpy(corner[1], &vertices[(static_cast<size_t>(q) * 4 + 2) * kVertex], 8);
        boxes.push_back({left + static_cast<int64_t>(std::lround(corner[0][0])),
                         top + static_cast<int64_t>(std::lround(corner[0][1])),
                         left + static_cast<int64_t>(std::lround(corner[1][0])),
                         top + static_cast<int64_t>(std::lround(corner[1][1]))});
    }
    return boxes;
}

// Squared distances along one line to the nearest zero of `f`, no more than
// `cap` (Felzenszwalb and Huttenlocher's lower envelope of parabolas).
// Values of `f` are at most `cap`; the envelope is worked in double
// precision, since q * q grows with the line.
void distance_line(float* f, int n, size_t step, double cap, std::vector<int>& v,
                   std::vector<double>& z, std::vector<double>& g) {
    g.resize(static_cast<size_t>(n));
    for (int q = 0; q < n; ++q) {
        g[static_cast<size_t>(q)] = f[static_cast<size_t>(q) * step];
    }
    v.resize(static_cast<size_t>(n));
    z.resize(static_cast<size_t>(n) + 1);
    auto meet = [&](int q, int p) {
        return ((g[static_cast<size_t>(q)] + static_cast<double>(q) * q) -
                (g[static_cast<size_t>(p)] + static_cast<double>(p) * p)) /
               (2.0 * (q - p));
    };
    size_t k = 0;
    v[0] = 0;
    z[0] = -INFINITY;
    z[1] = INFINITY;
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = INFINITY;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) {
            ++k;
        }
        const int p = v[k];
        const double d = static_cast<double>(q - p) * (q - p) + g[static_cast<size_t>(p)];
        f[static_cast<size_t>(q) * step] = static_cast<float>(std::min(d, cap));
    }
}

// The fill grown by `width` pixels, with a soft edge half a pixel wide.
Mask outline_of(Mask& fill, int width) {
    const int64_t w = fill.area.width();
    const int64_t h = fill.area.height();
    // Distances beyond the outline's reach need not be known exactly.
    const double cap = static_cast<double>(width + 2) * (width + 2);
    std::vector<float> d(fill.cover.size());
    for (size_t i = 0; i < d.size(); ++i) {
        d[i] = fill.cover[i] >= 128 ? 0.0f : static_cast<float>(cap);
    }
    std::vector<int> v;
    std::vector<double> z;
    std::vector<double> g;
    for (int64_t x = 0; x < w; ++x) {
        distance_line(&d[static_cast<size_t>(x)], static_cast<int>(h), static_cast<size_t>(w), cap,
                      v, z, g);
    }
    for (int64_t y = 0; y < h; ++y) {
        distance_line(&d[static_cast<size_t>(y * w)], static_cast<int>(w), 1, cap, v, z, g);
    }
    Mask out(fill.area);
    for (size_t i = 0; i < d.size(); ++i) {
        const float reach = static_cast<float>(width) + 0.5f - std::sqrt(d[i]);
        const auto grown_cover = static_cast<uint8_t>(std::clamp(reach, 0.0f, 1.0f) * 255.0f + 0.5f);
        out.cover[i] = std::max(grown_cover, fill.cover[i]);
    }
    return out;
}

// Each channel moved towards the ink by the coverage, rounding as Pillow does.
uint8_t blend(uint8_t out, uint8_t ink, uint8_t cover) {
    const int t = (ink - out) * cover + 128;
    return static_cast<uint8_t>(out + (((t >> 8) + t) >> 8));
}

void paint(platform::BgraImage& canvas, Mask& mask, Rgba ink) {
    const std::array<uint8_t, 4> bgra{ink.blue, ink.green, ink.red, ink.alpha};
    for (int64_t y = mask.area.top; y < mask.area.bottom; ++y) {
        for (int64_t x = mask.area.left; x < mask.area.right; ++x) {
            const uint8_t cover = mask.at(x, y);
            if (cover == 0) {
                continue;
            }
            uint8_t* px = &canvas.pixels[(static_cast<size_t>(y) * canvas.width + static_cast<size_t>(x)) * 4];
            for (int c = 0; c < 4; ++c) {
                px[c] = blend(px[c], bgra[c], cover);
            }
        }
    }
}

Mask inside_picture(Mask& whole, const Area& picture) {
    Mask out(intersect(whole.area, picture));
    for (int64_t y = out.area.top; y < out.area.bottom; ++y) {
        for (int64_t x = out.area.left; x < out.area.right; ++x) {
            out.at(x, y) = whole.at(x, y);
        }
    }
    return out;
}

}  // namespace

Picture draw_caption(const Picture& p, const Caption& c, const std::optional<std::string>& font) {
    Picture canvas = to_rgba(p);
    const Area picture{0, 0, p.width(), p.height()};
    const int64_t reach = c.outline_width + 1;
    stbtt_fontinfo info;
    float scale = 0;
    std::vector<PlacedGlyph> glyphs;
    std::vector<Area> boxes;
    const auto* data = font ? reinterpret_cast<const unsigned char*>(font->data()) : nullptr;
    const bool truetype =
        data != nullptr && stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)) != 0;
    if (truetype) {
        scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(c.size));
        glyphs = lay_out(info, c, scale);
        for (const PlacedGlyph& g : glyphs) {
            boxes.push_back(g.box);
        }
    } else {
        boxes = builtin_boxes(c);
    }
    // The glyphs near enough to the picture for their outline to reach it.
    const Area area = intersect(grown(bounds_of(boxes), reach), grown(picture, reach));
    if (area.empty()) {
        return canvas;
    }
    Mask fill(area);
    if (truetype) {
        render_glyphs(info, scale, glyphs, fill);
    } else {
        for (const Area& b : boxes) {
            const Area visible = intersect(b, area);
            for (int64_t y = visible.top; y < visible.bottom; ++y) {
                for (int64_t x = visible.left; x < visible.right; ++x) {
                    fill.at(x, y) = 255;
                }
            }
        }
    }
    Mask outline = outline_of(fill, c.outline_width);
    Mask outline_here = inside_picture(outline, picture);
    Mask fill_here = inside_picture(fill, picture);
    paint(canvas.raster, outline_here, c.outline);
    paint(canvas.raster, fill_here, c.fill);
    return canvas;
}

}  // namespace hdb::imaging
