#pragma once
// The screenshot action: the work window or a monitor as a PNG scaled to the
// width limit (it becomes the view), or with `zoom` a detail of the current
// view at the screen's own resolution. An unchanged picture taken again
// within a minute is not sent twice.
#include <optional>
#include <vector>

#include "platform/image.h"
#include "server/handler.h"

namespace hdb::server {

// `zoom`: [x, y, width, height] in picture coordinates, or empty.
Result screenshot(const std::string& region = "window", int64_t monitor = 1,
                  const std::vector<int64_t>& zoom = {}, bool full = false);
Result _zoom(int64_t x, int64_t y, int64_t width, int64_t height);
// The action as the tool's table calls it, with the arguments bound.
Result screenshot_action(const Args& a);

// `picture` resampled to width x height unless it has that size already.
platform::BgraImage _fit(platform::BgraImage picture, int width, int height);

// Tests only: forgets the last screenshot.
void _reset_last_shot();

}  // namespace hdb::server
