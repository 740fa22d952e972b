// The screenshot action and its zoomed detail.
#include "screen/screenshot.h"

#include <algorithm>
#include <mutex>

#include "core/action_log.h"
#include "crypto/picture_key.h"
#include "gate/gate.h"
#include "imaging/resize.h"
#include "platform/clock.h"
#include "screen/png.h"
#include "screen/read_screen_text.h"
#include "screen/view.h"
#include "text/rounding.h"

namespace hdb::server {
namespace {

constexpr int kZoomMin = 8;
constexpr int kZoomMaxWidth = 1000;

using ShotKey = std::pair<ViewKey, std::string>;

// The last screenshot sent, read and replaced under its lock.
struct LastShot {
    std::mutex mutex;
    std::optional<ShotKey> key;
    double time = 0;
};

LastShot& last_shot() {
    static LastShot s;
    return s;
}

// The age of an equal previous screenshot (within kReadDiffMaxAge), and
// in every case this one recorded as the last.
// How long ago the last screenshot sent had this key, when that is recent
// enough for the repeat to be held back; the repeat then counts as the last.
std::optional<double> unchanged_since(const ShotKey& key, bool full) {
    auto& last = last_shot();
    std::lock_guard lock(last.mutex);
    const double now = platform::clock().wall();
    const double age = now - last.time;
    if (full || last.key != key || age > kReadDiffMaxAge) {
        return std::nullopt;
    }
    last.time = now;
    return age;
}

// Remembers the screenshot just made, once its picture exists.
void remember_shot(const ShotKey& key) {
    auto& last = last_shot();
    std::lock_guard lock(last.mutex);
    last.key = key;
    last.time = platform::clock().wall();
}

// The picture as PNG, then the text. Built item by item: a braced list
// would copy the megabytes of the PNG out of it.
Result picture_result(const platform::BgraImage& picture, std::string text) {
    Result result;
    result.reserve(2);
    result.push_back(Content::image_item(encode_png(picture), "image/png"));
    result.push_back(Content::text_item(std::move(text)));
    return result;
}

std::string size_text(int64_t w, int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

platform::BgraImage fit_picture(platform::BgraImage picture, int width, int height) {
    if (picture.width == width && picture.height == height) {
        return picture;
    }
    return imaging::resize_lanczos(picture, width, height);
}

Result screenshot(const std::string& region, int64_t monitor, const std::vector<int64_t>& zoom,
                  bool full) {
    if (!zoom.empty()) {
        if (zoom.size() != 4) {
            throw ToolError("zoom = [x, y, width, height].");
        }
        return zoom_detail(zoom[0], zoom[1], zoom[2], zoom[3]);
    }
    check_stop();
    check_reading();
    Capture shot = grab(region, monitor);
    const View view = set_view(shot.area, shot.picture.width, shot.picture.height);
    const std::string size = size_text(view.img_w, view.img_h);
    log_action("screenshot",
               {{"description", json::Value("Chụp " + shot.label)}, {"size", json::Value(size)}});
    const std::string info = "Ảnh chụp " + shot.label + ": " + size + " pixel." + cursor_info(view);
    // The same capture at the same size gives the same picture: the key of
    // the capture decides before any resampling or encoding is spent on it.
    const ShotKey key{view_key(view, shot.label, view.img_w, view.img_h),
                      crypto::picture_key(shot.picture.pixels)};
    if (const auto age = unchanged_since(key, full)) {
        return text_result(info + " Màn hình KHÔNG ĐỔI so với ảnh chụp " +
                           std::to_string(text::round_half_even(*age).value_or(0)) +
                           " giây trước nên không gửi lại ảnh (nếu không còn thấy ảnh đó thì gọi "
                           "lại với full: true).");
    }
    const auto picture = fit_picture(std::move(shot.picture), view.img_w, view.img_h);
    Result sent = picture_result(picture, info);
    remember_shot(key);
    return sent;
}

Result zoom_detail(int64_t x, int64_t y, int64_t width, int64_t height) {
    check_stop();
    check_reading();
    if (width < kZoomMin || height < kZoomMin) {
        throw ToolError("Vùng phóng to quá nhỏ.");
    }
    const View view = current_view();
    const auto top_left = to_screen(view, std::max<int64_t>(0, x), std::max<int64_t>(0, y));
    const auto bottom_right = to_screen(view, std::min<int64_t>(x + width, view.img_w),
                                        std::min<int64_t>(y + height, view.img_h));
    const CaptureArea area{top_left.x, top_left.y, std::max(1, bottom_right.x - top_left.x),
                           std::max(1, bottom_right.y - top_left.y)};
    Capture shot = grab("screen", 1, area);
    auto picture = std::move(shot.picture);
    if (picture.width > kZoomMaxWidth) {
        const auto h = text::round_half_even(static_cast<double>(picture.height) * kZoomMaxWidth /
                                             picture.width);
        picture = fit_picture(std::move(picture), kZoomMaxWidth,
                              static_cast<int>(std::max<int64_t>(1, h.value_or(1))));
    }
    const std::string where = point_text(x, y);
    log_action("zoom", {{"description",
                         json::Value("Phóng to vùng " + where + " " + size_text(width, height))}});
    return picture_result(picture, "Phóng to vùng " + where + " kích thước " +
                                       size_text(width, height) +
                                       ". Toạ độ click vẫn theo hệ toạ độ cũ.");
}

void reset_last_shot() {
    auto& last = last_shot();
    std::lock_guard lock(last.mutex);
    last.key.reset();
    last.time = 0;
}

const Action& actions::screenshot() {
    static const Action action{
        .name = "screenshot",
        .params = {optional("region", Type::choice({"window", "screen"}), "window"),
                   optional("monitor", Type::integer(), 1),
                   optional("zoom", Type::or_null(Type::list_of(Type::integer())), nullptr),
                   optional("full", Type::boolean(), false)},
        .run =
            [](const Args& a) {
                std::vector<int64_t> zoom;
                if (!a.is_null("zoom")) {
                    for (const auto& v : a.value("zoom").as_array()) {
                        zoom.push_back(v.as_int());
                    }
                }
                return server::screenshot(a.text("region"), a.integer("monitor"), zoom,
                                          a.boolean("full"));
            },
        // A zoom of the wrong size is refused before the stop gate.
        .gate = Gate::InHandler,
    };
    return action;
}

}  // namespace hdb::server
