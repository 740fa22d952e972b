#pragma once
// WindowHandle <-> HWND at full pointer width.
#include <windows.h>

#include <cstdint>

#include "platform/geometry.h"

namespace hdb::platform {

inline HWND to_hwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}

inline WindowHandle to_handle(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(window));
}

inline Rect to_rect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace hdb::platform
