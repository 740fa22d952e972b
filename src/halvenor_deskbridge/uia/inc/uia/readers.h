#pragma once
// What the UI Automation worker reads for the rest of the program: the
// elements of a window, the element under a screen point, and the folder an
// Explorer window or a file dialog shows. Every call may come from any
// thread, runs its query on the one worker (worker.h) under a time limit, and
// never throws: failures and time-outs give the empty answer.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "uia/element.h"

namespace hdb::uia {

using platform::WindowHandle;  // 0 means no window

// The named, on-screen elements of a window whose control type is in TYPES,
// in the order UI Automation gives them: at most `limit`, from the first
// 4 x `limit` descendants. A handle of 0 gives an empty list without a query.
// Sets last_error() to the worker's error text (empty on success).
std::vector<Element> elements(WindowHandle hwnd, int limit = 1500, double timeout = 3.0);

// The element at a screen point or its nearest named ancestor (at most four
// levels up): (trimmed name, control type). The type is the first clickable
// one passed on the way, else the named element's own; ("", clickable type
// or 0) when none is named; ("", 0) on failure or time-out.
std::pair<std::string, int> target_at(int x, int y, double timeout = 1.5);

// The name half of target_at.
std::string name_at(int x, int y, double timeout = 1.5);

// The folder in the address tool bar of an Explorer window or file dialog:
// the path when it is a drive ("X:...") or UNC ("\\...") path, "" for any
// other location, nullopt when no address bar was read.
std::optional<std::string> address(WindowHandle hwnd, double timeout = 2.0);

// One tab of an Explorer window as the shell lists it.
struct Tab {
    std::string location_name;
    std::string path;
    bool operator==(const Tab&) const = default;
};

// The folder of an Explorer window through the shell's window list, the tab
// chosen by the window title (pick_tab): the path, "" for a location that is
// not a drive or UNC path, nullopt when none could be established.
std::optional<std::string> explorer_path(WindowHandle hwnd, const std::string& title = "",
                                         double timeout = 2.0);

// The tab that `title` names among one window's tabs; a single tab whatever
// the title; nullopt when several tabs leave the choice open.
std::optional<std::string> pick_tab(const std::vector<Tab>& tabs, const std::string& title);

// "X:" with a letter X, or "\\" at the start.
bool is_real_path(const std::string& p);

}  // namespace hdb::uia
