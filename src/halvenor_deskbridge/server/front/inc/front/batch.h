#pragma once
// The batch runner: up to 50 input steps in one call, stopping at the first
// that fails.
#include <functional>
#include <string>
#include <string_view>

#include "core/action.h"
#include "front/action_table.h"
#include "json/value.h"

namespace hdb::server {

inline constexpr size_t kMaxSteps = 50;
inline constexpr double kStepPause = 0.08;

// The handler of a step name, or nullptr for a name that is no step.
using StepLookup = std::function<const Action*(std::string_view)>;

std::string run_actions(const json::Array& steps, bool read_after,
                        const StepLookup& lookup = find_step);

namespace actions {
const Action& run_actions();
}

}  // namespace hdb::server
