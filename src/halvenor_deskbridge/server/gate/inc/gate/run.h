#pragma once
// Running an action as every caller that serves the AI must: the arguments
// bound and converted, the stop gate where the declaration leaves it to the
// runner, then the handler.
#include <string_view>

#include "core/action.h"
#include "json/value.h"

namespace hdb::server {

// `name` is the action name shown in the texts (the declared name when
// empty).
Result run_action(const Action& action, const json::Object& args, std::string_view name = {});

}  // namespace hdb::server
