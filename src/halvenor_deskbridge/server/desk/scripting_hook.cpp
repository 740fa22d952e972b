#include "desk/scripting_hook.h"

#include "scripting/apps.h"
#include "scripting/runner.h"

namespace hdb::server {

ScriptingHooks& scripting_hooks() {
    static ScriptingHooks hooks{
        .find = [](std::string_view name) -> std::optional<ScriptableApp> {
            const std::optional<scripting::ScriptApp> app = scripting::find(name);
            if (!app) {
                return std::nullopt;
            }
            return ScriptableApp{std::string(app->key), std::string(app->name),
                                 std::string(app->lang)};
        },
        .warm = [](bool strict) { scripting::warm(strict); },
    };
    return hooks;
}

}  // namespace hdb::server
