#pragma once
// Plain geometry of the desktop seam: physical pixels of the virtual desktop,
// whose origin is the top-left corner of the primary monitor (monitors left
// of or above it have negative coordinates).
#include <cstdint>

namespace hdb::platform {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Edges as Win32 RECT has them: right and bottom lie just outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool operator==(const Rect&) const = default;
};

// A window handle (HWND) carried at full pointer width; 0 means no window.
using WindowHandle = uint64_t;

}  // namespace hdb::platform
