#include "settings/modes.h"

#include <algorithm>

#include "settings/settings.h"

namespace hdb::settings {

bool is_confirm_mode(std::string_view key) {
    return std::any_of(kConfirmModes.begin(), kConfirmModes.end(),
                       [&](const ModeLabel& m) { return m.key == key; });
}

std::string ask_mode(const Settings& s) {
    if (s.confirm_mode == "none") {
        return "none";
    }
    return s.away_mode ? "chat" : "pc";
}

void set_ask_mode(Settings& s, std::string_view mode, std::optional<bool> every_action) {
    const bool every = every_action.value_or(s.confirm_mode == "all");
    if (mode == "none") {
        s.confirm_mode = "none";
        s.away_mode = false;
        return;
    }
    s.confirm_mode = every ? "all" : "risky";
    s.away_mode = mode == "chat";
}

}  // namespace hdb::settings
