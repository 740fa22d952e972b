#pragma once
// What the open-application action needs of the document-scripting module:
// the scriptable application a name stands for, and the warm-up of its
// script worker; by default the scripting module's own, replaced by tests.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::server {

// A document application that takes scripts.
struct ScriptableApp {
    std::string key;   // the name app_script knows it by ("excel")
    std::string name;  // display name ("Microsoft Excel")
    std::string lang;  // "js", "js_indesign" or "ps"
};

struct ScriptingHooks {
    // The scriptable application of a name as the AI wrote it, or nullopt.
    std::function<std::optional<ScriptableApp>(std::string_view name)> find;
    // Starts the script worker of that strictness in the background.
    std::function<void(bool strict)> warm;
};

ScriptingHooks& scripting_hooks();

}  // namespace hdb::server
