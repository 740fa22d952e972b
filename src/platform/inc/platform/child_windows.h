#pragma once
// Child windows of a top-level window.
#include <string>

#include "platform/geometry.h"

namespace hdb::platform {

// Whether `parent` has a direct child window of this class (FindWindowExW);
// false for a handle that names no window.
bool has_child_window(WindowHandle parent, const std::string& class_name);

}  // namespace hdb::platform
