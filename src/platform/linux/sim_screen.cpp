// Monitors and capture of the simulated screen. A capture paints, in this
// order: each monitor's fill, the scene's picture, its rectangles, then the
// windows that have a fill, back to front. Pixels outside every monitor stay
// black, as a real screen copy leaves them.
#include <algorithm>

#include "platform/screen.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

class Canvas {
  public:
    explicit Canvas(const Rect& area) : area_(area) {
        image_.width = area.width();
        image_.height = area.height();
        image_.pixels.assign(static_cast<size_t>(image_.width) * image_.height * 4, 0);
        for (size_t i = 3; i < image_.pixels.size(); i += 4) {
            image_.pixels[i] = 0xFF;
        }
    }

    void fill(const Rect& r, uint32_t rgb) {
        const Rect clip = intersect(r, area_);
        for (int y = clip.top; y < clip.bottom; ++y) {
            for (int x = clip.left; x < clip.right; ++x) {
                uint8_t* p = pixel(x, y);
                p[0] = rgb & 0xFF;
                p[1] = (rgb >> 8) & 0xFF;
                p[2] = (rgb >> 16) & 0xFF;
                p[3] = 0xFF;
            }
        }
    }

    void draw(const BgraImage& picture, Point at) {
        const Rect clip =
            intersect({at.x, at.y, at.x + picture.width, at.y + picture.height}, area_);
        for (int y = clip.top; y < clip.bottom; ++y) {
            for (int x = clip.left; x < clip.right; ++x) {
                const auto source =
                    (static_cast<size_t>(y - at.y) * picture.width + (x - at.x)) * 4;
                std::copy_n(&picture.pixels[source], 4, pixel(x, y));
            }
        }
    }

    BgraImage take() { return std::move(image_); }

  private:
    uint8_t* pixel(int x, int y) {
        return &image_
                    .pixels[(static_cast<size_t>(y - area_.top) * image_.width + (x - area_.left)) *
                            4];
    }

    Rect area_;
    BgraImage image_;
};

}  // namespace

std::vector<Monitor> monitors() {
    return sim::detail::with_scene([](sim::Scene& s) { return s.monitors; });
}

Rect virtual_desktop() {
    return sim::detail::with_scene([](sim::Scene& s) { return sim::detail::desktop_bounds(s); });
}

std::optional<BgraImage> capture(const Rect& area) {
    return sim::detail::with_scene([&](sim::Scene& s) -> std::optional<BgraImage> {
        if (area.empty() || s.capture_fails) {
            return std::nullopt;
        }
        Canvas canvas(area);
        for (const auto& m : s.monitors) {
            canvas.fill(m.bounds, s.screen.fill);
        }
        canvas.draw(s.screen.picture, s.screen.picture_at);
        for (const auto& r : s.screen.rects) {
            canvas.fill(r.rect, r.color);
        }
        for (auto w = s.windows.rbegin(); w != s.windows.rend(); ++w) {
            if (w->fill && sim::detail::on_screen(*w)) {
                canvas.fill(sim::detail::current_rect(s, *w), *w->fill);
            }
        }
        s.last_capture = area;
        return canvas.take();
    });
}

}  // namespace hdb::platform
