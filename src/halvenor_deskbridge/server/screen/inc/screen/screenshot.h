#pragma once
// The screenshot action: the work window or a monitor as a PNG scaled to the
// width limit (it becomes the view), or with `zoom` a detail of the current
// view at the screen's own resolution. An unchanged picture taken again
// within a minute is not sent twice.
#include <optional>
#include <vector>

#include "core/action.h"
#include "platform/image.h"

namespace hdb::server {

// `zoom`: [x, y, width, height] in picture coordinates, or empty.
Result screenshot(const std::string& region = "window", int64_t monitor = 1,
                  const std::vector<int64_t>& zoom = {}, bool full = false);
Result zoom_detail(int64_t x, int64_t y, int64_t width, int64_t height);
namespace actions {
const Action& screenshot();
}

// `picture` resampled to width x height unless it has that size already.
platform::BgraImage fit_picture(platform::BgraImage picture, int width, int height);

// Tests only: forgets the last screenshot.
void reset_last_shot();

}  // namespace hdb::server
