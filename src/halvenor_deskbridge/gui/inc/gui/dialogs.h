#pragma once
// The panel's own dialogs as widgets: their texts, buttons and roles. The
// Windows view measures and places them; a button's command key is what
// the dialog answers.
#include <string>

#include "gui/widget.h"

namespace hdb::gui {

// A message with two buttons: "text", then "ok" (key "ok") and "cancel"
// (key "cancel").
WidgetList choice_widgets(const std::string& text, const std::string& ok,
                          const std::string& cancel);

// The open-chat dialog: "question" and "hint", then the buttons "new",
// "old" and "later", each with its name as key.
WidgetList chat_widgets(const std::string& question);

// The buttons that a dialog's keys press: Enter where the focus is on no
// button (and the focus at first), Escape as the close box does.
struct DialogButtons {
    const char* enter;
    const char* escape;
};
inline constexpr DialogButtons kChoiceButtons{"ok", "cancel"};
inline constexpr DialogButtons kChatButtons{"new", "later"};

}  // namespace hdb::gui
