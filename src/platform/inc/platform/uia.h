#pragma once
// UI Automation, behind a session that owns the automation object. A session
// belongs to the thread that opened it (COM apartment): make every call on
// that thread. Rectangles are screen pixels as UI Automation reports them.
#include <functional>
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

// What a walk up the control view reads of each element.
struct UiNode {
    std::string name;      // CurrentName, "" when missing
    int control_type = 0;  // CurrentControlType, 0 when missing
};

// One tab of a File Explorer window in the shell's window list.
struct ShellTab {
    std::string location_name;  // LocationName, "" when missing
    std::string path;           // Document.Folder.Self.Path, "" when missing
    bool operator==(const ShellTab&) const = default;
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
    // The element at a screen point, then its ancestors in the control view,
    // nearest first: `visit` sees each one until it returns false, the walk
    // reaches the root, or `max_elements` were seen. false when the element
    // at the point or a property of a visited element could not be read; a
    // failed step to a parent just ends the walk.
    virtual bool walk_from_point(Point p, int max_elements,
                                 const std::function<bool(const UiNode&)>& visit) = 0;
    // The Names of the window's descendants of control type ToolBar
    // (offscreen ones included), in the order UI Automation gives them.
    virtual std::optional<std::vector<std::string>> toolbar_names(WindowHandle window) = 0;
    // The tabs of the shell windows (Shell.Application's Windows) whose
    // handle is `window`, in the shell's order; an entry that cannot be read
    // is left out. nullopt when the shell object cannot be had.
    virtual std::optional<std::vector<ShellTab>> explorer_tabs(WindowHandle window) = 0;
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
