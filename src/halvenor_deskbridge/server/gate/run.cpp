#include "gate/run.h"

#include "gate/stop_gate.h"

namespace hdb::server {

Result run_action(const Action& action, const json::Object& args, std::string_view name) {
    if (action.gate == Gate::StopFirst) {
        return call_action(action, args, name, [] { check_stop(); });
    }
    return call_action(action, args, name);
}

}  // namespace hdb::server
