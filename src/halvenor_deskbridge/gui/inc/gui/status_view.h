#pragma once
// What the live parts of the panel show for a set of inputs: the status
// card and the sidebar pill, the client rows, and the action summary.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/command.h"
#include "gui/connection.h"
#include "gui/theme.h"
#include "json/value.h"

namespace hdb::gui {

inline constexpr Colour kAmber = 0xB7791F;
inline constexpr Colour kGray = 0x6B7280;

// Everything a widget shows that the refresh may change. Two equal looks
// draw the same, so an unchanged look is never applied again.
struct Look {
    std::string text;
    Colour text_colour = kText;
    Colour fill = kTransparent;
    Colour hover = kTransparent;
    int border_width = 0;
    Colour border = kTransparent;
    Command command;
    // A switch or check box that is on, the chosen one of a group of
    // choices: what assistive tools are told is checked or selected.
    bool on = false;
    bool operator==(const Look&) const = default;
};

struct StatusCard {
    Look card;    // fill only
    Look title;   // text
    Look desc;    // text
    Look button;  // text, text colour, hover, command; white fill
    Look side;    // the sidebar pill: text, fill, white text
};

struct ClientRow {
    std::string key;
    Look label;
    Look button;
    bool use_visible = false;
};

struct StatusInputs {
    bool stopped = false;
    // Every offered client's state, "claude" first.
    std::vector<std::pair<std::string, std::string>> states;
    std::string working;  // the client chosen to work, "" for none
    std::function<std::string(const std::string&)> short_name;
};

StatusCard status_card(const StatusInputs& in);

// One row per key of `row_keys` (Claude's first).
std::vector<ClientRow> client_rows(const StatusInputs& in, const std::vector<std::string>& row_keys);

struct LogSummary {
    std::string count;   // today's shown actions
    std::string last;    // "Gần nhất lúc HH:MM" or "Chưa có thao tác"
    std::string recent;  // the last six, newest first
};

// `entries` as read_log gives them (oldest first); `today` as "YYYY-MM-DD".
LogSummary summarise_log(const std::vector<json::Value>& entries, const std::string& today);

}  // namespace hdb::gui
