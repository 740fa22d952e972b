// Monitors and capture of the simulated screen. A capture paints, in this
// order: each monitor's fill, the scene's picture, its rectangles, then the
// windows that have a fill, back to front. Pixels outside every monitor stay
// black, as a real screen copy leaves them.
#include <algorithm>
#include <vector>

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
        fill(area, 0x000000);
    }

    // Rows are painted whole from one prepared run of the colour: captures of
    // a full desktop repaint millions of pixels.
    void fill(const Rect& r, uint32_t rgb) {
        const Rect clip = intersect(r, area_);
        if (clip.empty()) {
            return;
        }
        const uint8_t bgra[4] = {static_cast<uint8_t>(rgb & 0xFF),
                                 static_cast<uint8_t>((rgb >> 8) & 0xFF),
                                 static_cast<uint8_t>((rgb >> 16) & 0xFF), 0xFF};
        run_.resize(static_cast<size_t>(clip.width()) * 4);
        for (size_t i = 0; i < run_.size(); i += 4) {
            std::copy_n(bgra, 4, &run_[i]);
        }
        for (int y = clip.top; y < clip.bottom; ++y) {
            std::copy(run_.begin(), run_.end(), pixel(clip.left, y));
        }
    }

    void draw(const BgraImage& picture, Point at) {
        const Rect clip =
            intersect({at.x, at.y, at.x + picture.width, at.y + picture.height}, area_);
        if (clip.empty()) {
            return;
        }
        for (int y = clip.top; y < clip.bottom; ++y) {
            const auto source =
                (static_cast<size_t>(y - at.y) * picture.width + (clip.left - at.x)) * 4;
            std::copy_n(&picture.pixels[source], static_cast<size_t>(clip.width()) * 4,
                        pixel(clip.left, y));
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
    std::vector<uint8_t> run_;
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
