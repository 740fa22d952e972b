#include "layout/foreground.h"

#include "platform/clock.h"
#include "platform/window_system.h"

namespace hdb::layout {

namespace {

constexpr int kLooks = 10;
constexpr double kLookPause = 0.05;

}  // namespace

bool win_bring_to_front(platform::WindowHandle hwnd) {
    if (platform::foreground_window() == hwnd) {
        return true;
    }
    platform::bring_to_front(hwnd);
    for (int look = 0; look < kLooks; ++look) {
        if (platform::foreground_window() == hwnd) {
            return true;
        }
        platform::clock().sleep(kLookPause);
    }
    return false;
}

}  // namespace hdb::layout
