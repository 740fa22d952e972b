#include "desk/scripting_hook.h"

namespace hdb::server {

ScriptingHooks& scripting_hooks() {
    static ScriptingHooks hooks;
    return hooks;
}

}  // namespace hdb::server
