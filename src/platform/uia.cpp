#include <array>
#include <string_view>

#include "platform/uia.h"

namespace hdb::platform {

namespace {

constexpr int kFirstControlType = 50000;  // UIA_ButtonControlTypeId

// UIA_*ControlTypeId from 50000 upward, in id order.
constexpr std::array<std::string_view, 41> kControlTypeNames = {
    "Button",      "Calendar",    "CheckBox",  "ComboBox",     "Edit",     "Hyperlink",
    "Image",       "ListItem",    "List",      "Menu",         "MenuBar",  "MenuItem",
    "ProgressBar", "RadioButton", "ScrollBar", "Slider",       "Spinner",  "StatusBar",
    "Tab",         "TabItem",     "Text",      "ToolBar",      "ToolTip",  "Tree",
    "TreeItem",    "Custom",      "Group",     "Thumb",        "DataGrid", "DataItem",
    "Document",    "SplitButton", "Window",    "Pane",         "Header",   "HeaderItem",
    "Table",       "TitleBar",    "Separator", "SemanticZoom", "AppBar",
};

}  // namespace

std::string uia_control_type_name(int control_type) {
    const int index = control_type - kFirstControlType;
    if (index < 0 || index >= static_cast<int>(kControlTypeNames.size())) {
        return "";
    }
    return std::string(kControlTypeNames[static_cast<size_t>(index)]);
}

}  // namespace hdb::platform
