// The process-wide view and the mapping between picture and screen pixels.
#include "screen/view.h"

#include <algorithm>
#include <mutex>

#include "core/result.h"
#include "inputs/mouse.h"
#include "json/number_text.h"
#include "settings/settings.h"
#include "text/rounding.h"

namespace hdb::server {
namespace {

std::mutex view_mutex;
View the_view;

int rounded(double v) {
    const auto r = text::round_half_even(v).value_or(0);
    return static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

}  // namespace

View current_view() {
    std::lock_guard lock(view_mutex);
    return the_view;
}

std::pair<int, int> view_size(int raw_w, int raw_h, int64_t max_width) {
    const int img_w = static_cast<int>(std::min<int64_t>(raw_w, max_width));
    const int img_h = std::max(1, rounded(static_cast<double>(raw_h) * img_w / raw_w));
    return {img_w, img_h};
}

View set_view(const CaptureArea& area, int raw_w, int raw_h) {
    const auto [img_w, img_h] = view_size(raw_w, raw_h, settings::Settings::load().max_width);
    View v;
    v.left = area.left;
    v.top = area.top;
    v.img_w = img_w;
    v.img_h = img_h;
    v.scale_x = static_cast<double>(area.width) / img_w;
    v.scale_y = static_cast<double>(area.height) / img_h;
    std::lock_guard lock(view_mutex);
    the_view = v;
    return v;
}

void reset_view() {
    std::lock_guard lock(view_mutex);
    the_view = View{};
}

std::string Coord::text() const {
    if (integral) {
        return std::to_string(static_cast<int64_t>(value));
    }
    return json::float_repr(value);
}

platform::Point to_screen(const View& view, Coord x, Coord y) {
    if (view.img_w == 0) {
        throw ToolError(
            "Hãy gọi read_screen_text hoặc screenshot trước để biết toạ độ trên màn hình.");
    }
    if (!(x.value >= 0 && x.value <= view.img_w && y.value >= 0 && y.value <= view.img_h)) {
        throw ToolError("Toạ độ (" + x.text() + ", " + y.text() + ") nằm ngoài ảnh chụp " +
                        std::to_string(view.img_w) + "x" + std::to_string(view.img_h) + ".");
    }
    return {rounded(view.left + x.value * view.scale_x),
            rounded(view.top + y.value * view.scale_y)};
}

platform::Point to_screen(Coord x, Coord y) {
    return to_screen(current_view(), x, y);
}

platform::Point to_image(const View& view, double sx, double sy) {
    if (view.img_w == 0) {
        return {static_cast<int>(text::truncate(sx).value_or(0)),
                static_cast<int>(text::truncate(sy).value_or(0))};
    }
    return {rounded((sx - view.left) / view.scale_x), rounded((sy - view.top) / view.scale_y)};
}

platform::Point to_image(double sx, double sy) {
    return to_image(current_view(), sx, sy);
}

ViewKey view_key(const View& view, const std::string& label, int w, int h) {
    return {label, w, h, view.left, view.top, view.scale_x, view.scale_y};
}

ViewKey view_key(const std::string& label, int w, int h) {
    return view_key(current_view(), label, w, h);
}

std::string point_text(int64_t x, int64_t y) {
    std::string out = "(";
    out += std::to_string(x);
    out += ", ";
    out += std::to_string(y);
    out += ")";
    return out;
}

std::string cursor_info(const View& view) {
    try {
        const auto cursor = inputs::hooks().cursor();
        const auto p = to_image(view, cursor.x, cursor.y);
        if (p.x >= 0 && p.x <= view.img_w && p.y >= 0 && p.y <= view.img_h) {
            return " Con trỏ chuột đang ở " + point_text(p.x, p.y) + ".";
        }
    } catch (const std::exception&) {
        // The pointer report is a courtesy: no position, no sentence.
    }
    return "";
}

std::string cursor_info() {
    return cursor_info(current_view());
}

}  // namespace hdb::server
