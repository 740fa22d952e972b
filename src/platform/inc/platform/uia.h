#pragma once
// UI Automation, behind a session that owns the automation object. A session
// belongs to the thread that opened it (COM apartment): make every call on
// that thread. Rectangles are screen pixels as UI Automation reports them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace hdb::platform {

struct UiElement {
    std::string name;
    int control_type = 0;           // UIA_*ControlTypeId, e.g. 50000 for a button
    std::string control_type_name;  // uia_control_type_name(control_type)
    Rect rect;                      // BoundingRectangle
    bool is_password = false;
    // The Value pattern's value; never read for a password box.
    std::optional<std::string> value;
    std::string automation_id;
    std::string class_name;
    bool enabled = true;
    bool offscreen = false;
};

class UiaSession {
  public:
    virtual ~UiaSession() = default;
    // The descendants of a window, in tree order, at most `limit` of them;
    // offscreen ones only when asked. nullopt when the query failed (a handle
    // that names no window, a window that closed meanwhile, a provider error).
    virtual std::optional<std::vector<UiElement>> window_elements(WindowHandle window, size_t limit,
                                                                  bool include_offscreen) = 0;
    // The element at a screen point (ElementFromPoint).
    virtual std::optional<UiElement> element_at(Point p) = 0;
    // The element that has the keyboard focus.
    virtual std::optional<UiElement> focused_element() = 0;
    // The text of the address bar of a browser or File Explorer window.
    virtual std::optional<std::string> address_bar_text(WindowHandle window) = 0;
};

struct UiaOpenResult {
    std::unique_ptr<UiaSession> session;  // null when UI Automation is not available
    std::string reason;                   // why not, for diagnostics
};

// Opens a session on the calling thread.
UiaOpenResult open_uia_session();

// The programmatic name of a standard control type ("Button" for 50000,
// "Edit" for 50004, ...); "" for an id outside the standard range. Shared by
// both back-ends (src/platform/uia.cpp).
std::string uia_control_type_name(int control_type);

}  // namespace hdb::platform
