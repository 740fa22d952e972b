#include <algorithm>
#include <optional>

#include "crypto/picture_key.h"
#include "front/front.h"
#include "layout/windows.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace hdb::server {
namespace {

// The work window's rectangle, else monitor 1's; nothing when neither is known.
std::optional<platform::Rect> watched_area() {
    if (auto w = layout::work_window()) {
        return platform::Rect{w->left, w->top, w->left + w->width, w->top + w->height};
    }
    auto all = platform::monitors();
    if (all.empty())
        return std::nullopt;
    return all.front().bounds;
}

// Captures until two in a row are equal or the time is up; false when the
// screen cannot be captured.
bool watch(platform::Clock& clock, double t0, double max_wait, double step) {
    auto area = watched_area();
    if (!area)
        return false;
    std::optional<std::string> previous;
    for (;;) {
        auto image = platform::capture(*area);
        if (!image)
            return false;
        std::string digest = crypto::picture_key(image->pixels);
        if (digest == previous || clock.monotonic() - t0 >= max_wait)
            return true;
        previous = std::move(digest);
        clock.sleep(step);
    }
}

}  // namespace

double wait_settled(double min_wait, double max_wait, double step) {
    platform::Clock& clock = platform::clock();
    const double t0 = clock.monotonic();
    clock.sleep(min_wait);
    bool watched = false;
    try {
        watched = watch(clock, t0, max_wait, step);
    } catch (const std::exception&) {
        watched = false;
    }
    if (!watched) {
        clock.sleep(std::max(0.3 - (clock.monotonic() - t0), 0.0));
    }
    return clock.monotonic() - t0;
}

}  // namespace hdb::server
