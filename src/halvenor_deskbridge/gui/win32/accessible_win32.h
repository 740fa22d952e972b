#pragma once
// The drawn controls of our windows for assistive tools: each window answers
// WM_GETOBJECT with one Microsoft Active Accessibility object whose children
// are the controls it shows now (simple elements), or, for a child window
// of its own (a card, a text box), that window's client object. UI Automation
// clients read it through Windows' own bridge.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui/role.h"
#include "scene_win32.h"

namespace hdb::gui::win32 {

// One control as assistive tools are told of it now.
struct AccessibleItem {
    const Widget* widget = nullptr;  // its widget; nullptr for a child window
    Role role = Role::None;
    std::string name;
    ControlState state;
    RECT box{};             // client pixels, where it shows now
    HWND window = nullptr;  // a child window, which answers for itself
};

// What a window offers its accessible object.
class AccessibleHost {
  public:
    // The controls shown now, in reading order.
    virtual std::vector<AccessibleItem> accessible_items() = 0;
    // Does what a click on `widget` does.
    virtual void press(const Widget& widget) = 0;
    // The text a text box or list holds now; "" for windows without them.
    virtual std::string value_of(const Widget& /*box*/) { return ""; }

  protected:
    ~AccessibleHost() = default;
};

// Appends the controls `scene` shows, in its order, its page widgets moved
// up by `scroll` and all of them by `offset` (a part drawn within the
// window). A check box without a text of its own is named by its clickable
// label beside it, which is not a control of its own; a slider or text box
// without a name takes the text before it.
void add_scene_items(std::vector<AccessibleItem>& items, Scene& scene, int scroll,
                     POINT offset = {0, 0});

// A child window's object among the items, before the first scrolling
// control below its top.
void add_window_item(std::vector<AccessibleItem>& items, HWND parent, HWND child);

// The window's side of its accessible object: made at the first question,
// cut off when the window goes (later calls answer RPC_E_DISCONNECTED).
class AccessibleRoot {
  public:
    explicit AccessibleRoot(AccessibleHost& host) : host_(host) {}
    ~AccessibleRoot();
    AccessibleRoot(const AccessibleRoot&) = delete;
    AccessibleRoot& operator=(const AccessibleRoot&) = delete;

    // WM_GETOBJECT, and the presses the object hands to the window; nullopt
    // for any other message.
    std::optional<LRESULT> handle(HWND window, UINT message, WPARAM w, LPARAM l);
    // After each message of the window: when the keyboard's focus moved
    // since the last call to the control named `focused` ("" for none),
    // the focus event for assistive tools.
    void focus_is(HWND window, const std::string& focused);
    // After a refresh: the name and state events of the controls that
    // changed since the last one, while a tool holds the object.
    void refreshed(HWND window);
    // The window is going.
    void disconnect();

    // The controls shown now, the focused one marked while `window` has
    // the keyboard.
    std::vector<AccessibleItem> items(HWND window);
    std::string value_of(const Widget& box) { return host_.value_of(box); }

  private:
    class Object;
    void tell_focus(HWND window);
    struct Seen {
        std::string name;
        ControlState state;
    };
    // The controls among `shown` whose widgets have names, by those names.
    static std::map<std::string, Seen> seen_in(const std::vector<AccessibleItem>& shown);

    AccessibleHost& host_;
    Object* object_ = nullptr;
    std::string focused_name_;
    std::map<std::string, Seen> seen_;  // as the last refresh showed them
};

}  // namespace hdb::gui::win32
