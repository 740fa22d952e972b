#pragma once
// The safety page's widgets as its builder names them, what the page's
// state makes of them, and the sizes its builder and the Windows view's
// layout share.
#include <cstdint>
#include <functional>
#include <string>

#include "gui/focus.h"
#include "gui/widget.h"

namespace hdb::gui {

class SafetyPage;

inline constexpr int kSwitchHeight = 18;  // layout units
inline constexpr int kSliderHeight = 18;

// The widget of a part of the page ("mode_card", "mode:pc", ...).
std::string safety_widget(const std::string& part);
// The part of the width-share slider that a click on sets `percent`.
std::string share_part(int64_t percent);

// Sets the page's widgets as its state says: the looks of the buttons,
// switches and check box, the texts the page writes, and the unsaved-changes
// bar shown or not. `find` gives a widget of the page by name, or null.
void show_safety_state(const SafetyPage& page,
                       const std::function<Widget*(const std::string&)>& find);

// The cards that are windows of their own, as the page's Tab order names
// them.
inline constexpr const char* kAppsCard = "safety:apps_card";
inline constexpr const char* kFoldersCard = "safety:folders_card";
inline constexpr const char* kAdminCard = "safety:admin_card";

// The page's controls for the focus model (`focusables` of its widgets)
// made whole: the slider's range, the notes' box as a text box of its own,
// and the cards at their places in reading order, the applications and
// folders cards under the mode picker, the administrator-mode card (when
// `admin_card`) under the full-access switch.
void add_safety_focusables(const SafetyPage& page, bool admin_card,
                           std::vector<Focusable>& controls);

}  // namespace hdb::gui
