#pragma once
// The one foreground switch of the server: the window actions, the
// open-application action and the typing focus guard all bring a window to
// the front through it.
#include "platform/geometry.h"

namespace hdb::layout {

// Brings the window to the front and tells whether it is the foreground
// window: at once when it already is (nothing else is done); otherwise one
// request to the system (platform::bring_to_front: input joined, shown,
// raised, foreground asked for, input detached), then up to 10 looks, 0.05 s
// apart on the platform clock, for the switch to show.
bool win_bring_to_front(platform::WindowHandle hwnd);

}  // namespace hdb::layout
