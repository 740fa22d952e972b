#include <atomic>

#include "front/action_table.h"
#include "front/front.h"
#include "gate/run.h"
#include "json/literal.h"
#include "screen/read_screen_text.h"
#include "settings/identity.h"
#include "settings/modes.h"
#include "settings/settings.h"
#include "text/trim.h"

namespace hdb::server {
namespace {

// Set by the first call that returns a result; never cleared in a process.
std::atomic<bool> announced{false};

std::string action_names() {
    std::vector<std::string> names;
    for (const Action* a : action_table()) {
        names.push_back(a->name);
    }
    return text::join(names, ", ");
}

std::string label(std::string_view mode) {
    for (const auto& m : settings::kAskModes) {
        if (m.key == mode)
            return std::string(m.label);
    }
    return std::string(mode);
}

}  // namespace

std::string connected_line() {
    return connected_line(settings::Settings::load());
}

std::string connected_line(const settings::Settings& settings) {
    return "✅ Đã kết nối Halvenor Deskbridge " + std::string(settings::kAppVersion) + " · " +
           label(settings::ask_mode(settings));
}

Result dispatch(const std::string& action, const json::Value* args) {
    const Action* entry = find_action(text::trim(action));
    if (entry == nullptr) {
        throw ToolError(std::string(kToolName) + ": unknown action " +
                        json::literal_form(json::Value(action)) + ". Valid: " + action_names() +
                        ".");
    }
    if (args != nullptr && !args->is_null() && !args->is_object()) {
        throw ToolError(std::string(kToolName) + " " + action +
                        ": args phải là một object, ví dụ {\"text\": \"File\"}.");
    }
    json::Object map = args != nullptr && args->is_object() ? args->as_object() : json::Object{};
    bool read_after = false;
    // Only an action listed exactly (untrimmed) takes read_after for itself.
    if (entry->read_after && entry->name == action) {
        if (const json::Value* v = map.find("read_after")) {
            read_after = json::truthy(v);
            map.erase("read_after");
        }
    }
    Result result = run_action(*entry, map, action);
    if (read_after) {
        wait_settled();
        // The action is done: a reading that fails must not make it look
        // undone, so its error text takes the reading's place.
        try {
            Result reading = run_action(actions::read_screen_text(), {});
            result.insert(result.end(), reading.begin(), reading.end());
        } catch (const std::exception& e) {
            result.push_back(Content::text_item(e.what()));
        }
    }
    return result;
}

Result halvenor_computer(const std::string& action, const json::Value* args) {
    Result result = dispatch(action, args);
    if (!announced.exchange(true) && action != "status") {
        result.insert(result.begin(), Content::text_item(connected_line()));
    }
    return result;
}

void reset_announced() {
    announced = false;
}

}  // namespace hdb::server
