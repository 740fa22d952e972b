#pragma once
// What needs the user's consent (confirm mode) and where it is asked (ask
// mode), with the labels that the panel and the server show.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::settings {

struct Settings;

struct ModeLabel {
    std::string_view key;
    std::string_view label;
};

inline constexpr std::array<ModeLabel, 3> kConfirmModes = {{
    {"none", "Không hỏi"},
    {"risky", "Khi nguy hiểm"},
    {"all", "Mọi thao tác"},
}};

inline constexpr std::array<ModeLabel, 3> kAskModes = {{
    {"pc", "Hỏi trên máy"},
    {"chat", "Hỏi qua khung chat"},
    {"none", "Không hỏi"},
}};

bool is_confirm_mode(std::string_view key);

// "none" when nothing is asked, else "chat" while the user is away, else "pc".
std::string ask_mode(const Settings& s);

// Sets `confirm_mode` and `away_mode` of `s` for `mode`; without
// `every_action` the current choice of asking before every action ("all")
// carries over. Does not save.
void set_ask_mode(Settings& s, std::string_view mode,
                  std::optional<bool> every_action = std::nullopt);

}  // namespace hdb::settings
