// The screenshot action and its zoomed detail.
#include "server/screenshot.h"

#include <algorithm>
#include <mutex>

#include "crypto/base64.h"
#include "crypto/blake2b.h"
#include "ocr/resize.h"
#include "platform/clock.h"
#include "server/action_log.h"
#include "server/gate.h"
#include "server/png.h"
#include "server/read_screen_text.h"
#include "server/view.h"
#include "text/rounding.h"

namespace hdb::server {
namespace {

constexpr int ZOOM_MIN = 8;
constexpr int ZOOM_MAX_WIDTH = 1000;

using ShotKey = std::pair<ViewKey, std::string>;

// The last screenshot: compared and replaced in one step under its lock.
struct LastShot {
    std::mutex mutex;
    std::optional<ShotKey> key;
    double time = 0;
};

LastShot& last_shot() {
    static LastShot s;
    return s;
}

// The age of an equal previous screenshot (within READ_DIFF_MAX_AGE), and
// in every case this one recorded as the last.
std::optional<double> unchanged_since(const ShotKey& key, bool full) {
    auto& last = last_shot();
    std::lock_guard lock(last.mutex);
    const double now = platform::clock().wall();
    const double age = now - last.time;
    const bool same = !full && last.key == key && age <= READ_DIFF_MAX_AGE;
    last.key = key;
    last.time = now;
    return same ? std::optional<double>(age) : std::nullopt;
}

Content png_item(const platform::BgraImage& picture) {
    return Content::image_item(crypto::base64_encode(_png(picture)), "image/png");
}

std::string size_text(int64_t w, int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

platform::BgraImage _fit(platform::BgraImage picture, int width, int height) {
    if (picture.width == width && picture.height == height) {
        return picture;
    }
    return ocr::resize_lanczos(picture, width, height);
}

Result screenshot(const std::string& region, int64_t monitor, const std::vector<int64_t>& zoom,
                  bool full) {
    if (!zoom.empty()) {
        if (zoom.size() != 4) {
            throw ToolError("zoom = [x, y, width, height].");
        }
        return _zoom(zoom[0], zoom[1], zoom[2], zoom[3]);
    }
    _check_stop();
    _check_reading();
    Capture shot = _grab(region, monitor);
    const View view = _set_view(shot.area, shot.picture.width, shot.picture.height);
    const auto picture = _fit(std::move(shot.picture), view.img_w, view.img_h);
    const std::string size = size_text(view.img_w, view.img_h);
    _log("screenshot",
         {{"description", json::Value("Chụp " + shot.label)}, {"size", json::Value(size)}});
    const std::string info =
        "Ảnh chụp " + shot.label + ": " + size + " pixel." + _cursor_info(view);
    const ShotKey key{_view_key(view, shot.label, view.img_w, view.img_h),
                      crypto::blake2b(rgb_bytes(picture), 16)};
    if (const auto age = unchanged_since(key, full)) {
        return text_result(info + " Màn hình KHÔNG ĐỔI so với ảnh chụp " +
                           std::to_string(text::round_half_even(*age).value_or(0)) +
                           " giây trước nên không gửi lại ảnh (nếu không còn thấy ảnh đó thì gọi "
                           "lại với full: true).");
    }
    return {png_item(picture), Content::text_item(info)};
}

Result _zoom(int64_t x, int64_t y, int64_t width, int64_t height) {
    _check_stop();
    _check_reading();
    if (width < ZOOM_MIN || height < ZOOM_MIN) {
        throw ToolError("Vùng phóng to quá nhỏ.");
    }
    const View view = current_view();
    const auto top_left = _to_screen(view, std::max<int64_t>(0, x), std::max<int64_t>(0, y));
    const auto bottom_right = _to_screen(view, std::min<int64_t>(x + width, view.img_w),
                                         std::min<int64_t>(y + height, view.img_h));
    const CaptureArea area{top_left.x, top_left.y, std::max(1, bottom_right.x - top_left.x),
                           std::max(1, bottom_right.y - top_left.y)};
    Capture shot = _grab("screen", 1, area);
    auto picture = std::move(shot.picture);
    if (picture.width > ZOOM_MAX_WIDTH) {
        const auto h = text::round_half_even(static_cast<double>(picture.height) * ZOOM_MAX_WIDTH /
                                             picture.width);
        picture = _fit(std::move(picture), ZOOM_MAX_WIDTH,
                       static_cast<int>(std::max<int64_t>(1, h.value_or(1))));
    }
    const std::string where = _point_text(x, y);
    _log("zoom",
         {{"description", json::Value("Phóng to vùng " + where + " " + size_text(width, height))}});
    return {png_item(picture),
            Content::text_item("Phóng to vùng " + where + " kích thước " +
                               size_text(width, height) + ". Toạ độ click vẫn theo hệ toạ độ cũ.")};
}

void _reset_last_shot() {
    auto& last = last_shot();
    std::lock_guard lock(last.mutex);
    last.key.reset();
    last.time = 0;
}

Result screenshot_action(const Args& a) {
    std::vector<int64_t> zoom;
    if (!a.is_null("zoom")) {
        for (const auto& v : a.value("zoom").as_array()) {
            zoom.push_back(v.as_int());
        }
    }
    return screenshot(a.text("region"), a.integer("monitor"), zoom, a.boolean("full"));
}

}  // namespace hdb::server
