#pragma once
// Whether an action is about to delete or uninstall something: the label of
// the control a click will hit, or the text of a command or script. A true
// answer makes the guard ask whatever the confirm mode.
#include <optional>
#include <string>

namespace hdb::server {

// `ctype`: absent when no control type is known (only exact labels and sure
// beginnings count), 0 or a command control type (every deleting beginning
// counts), any other type never deletes.
bool is_delete_name(const std::string& name, std::optional<int> ctype = std::nullopt);

// A command or script that deletes or uninstalls. A text the pattern search
// gives up on counts as deleting.
bool is_delete_code(const std::string& code);

}  // namespace hdb::server
