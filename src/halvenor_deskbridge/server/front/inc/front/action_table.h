#pragma once
// The tool's 24 actions and the batch runner's 14 steps: lists of the
// declarations that live beside their handlers (core/action.h).
#include <string_view>
#include <vector>

#include "core/action.h"

namespace hdb::server {

// In the order of the listed schema's names.
const std::vector<const Action*>& action_table();
const Action* find_action(std::string_view name);

// The batch runner's steps; a step that is also an action is the same
// declaration.
const std::vector<const Action*>& batch_steps();
const Action* find_step(std::string_view name);

}  // namespace hdb::server
