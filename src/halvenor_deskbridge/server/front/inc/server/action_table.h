#pragma once
// The tool's 24 actions and the batch runner's 14 steps, each with its
// handler and declared parameters. An action whose handler is not part of
// this build keeps its parameters (so binding answers exactly) and refuses
// with a text that says so.
#include <string>
#include <string_view>
#include <vector>

#include "server/handler.h"

namespace hdb::server {

inline constexpr std::string_view TOOL_NAME = "halvenor_computer";

struct Action {
    std::string name;
    Handler handler;
    bool read_after = false;  // accepts read_after: a screen reading follows
};

// In table order, which is also the order of the listed schema's names.
const std::vector<Action>& _ACTIONS();
const Action* find_action(std::string_view name);

// The batch runner's steps; a step's name is its handler's name.
const std::vector<Handler>& _BATCH_ACTIONS();
const Handler* find_step(std::string_view name);

// The handler of read_screen_text, which read_after calls with its defaults.
const Handler& read_screen_handler();

// The refusal of an action that this build does not carry.
std::string _not_in_build(std::string_view action);

}  // namespace hdb::server
