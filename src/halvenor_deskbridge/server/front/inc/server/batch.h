#pragma once
// The batch runner: up to 50 input steps in one call, stopping at the first
// that fails.
#include <functional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "server/action_table.h"
#include "server/handler.h"

namespace hdb::server {

inline constexpr size_t MAX_STEPS = 50;
inline constexpr double STEP_PAUSE = 0.08;

// The handler of a step name, or nullptr for a name that is no step.
using StepLookup = std::function<const Handler*(std::string_view)>;

std::string run_actions(const json::Array& steps, bool read_after,
                        const StepLookup& lookup = find_step);

}  // namespace hdb::server
