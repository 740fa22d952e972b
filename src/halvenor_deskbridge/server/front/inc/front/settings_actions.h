#pragma once
// The AI's side of the safety settings: the report, changes that need the
// user's consent when they make the program ask less, the emergency stop and
// the start of the control panel.
#include <optional>
#include <string>

#include "core/action.h"

namespace hdb::server {

struct SettingsChange {
    std::optional<std::string> ask;  // "pc", "chat" or "none"
    std::optional<bool> every_action;
    std::optional<bool> split_screen;
    std::optional<std::string> ai_side;  // "left" or "right"
    std::optional<int64_t> ai_width_pct;
    std::optional<bool> keep_awake;
    bool empty() const;
};

// Handler of the action settings (and, with nothing given, of status).
std::string settings_action(const SettingsChange& change, bool stop, bool open_panel);
std::string change_settings(const SettingsChange& change);
std::string safety_status();
std::string stop_control();
std::string open_control_panel();

namespace actions {
const Action& status();
const Action& settings();
}  // namespace actions

}  // namespace hdb::server
