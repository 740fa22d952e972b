// The action table and the batch steps. Adding an action is its declaration
// beside its handler and one line here.
#include "front/action_table.h"

#include "desk/app_script.h"
#include "desk/clean_up.h"
#include "desk/image_edit.h"
#include "desk/recipes.h"
#include "desk/run_command.h"
#include "desk/software.h"
#include "front/batch.h"
#include "front/notes.h"
#include "desk/open_app.h"
#include "desk/window_actions.h"
#include "front/settings_actions.h"
#include "gate/approvals.h"
#include "screen/find_text.h"
#include "screen/input_actions.h"
#include "screen/read_screen_text.h"
#include "screen/screenshot.h"

namespace hdb::server {
namespace {

const Action* find_in(const std::vector<const Action*>& list, std::string_view name) {
    for (const Action* a : list) {
        if (a->name == name)
            return a;
    }
    return nullptr;
}

}  // namespace

const std::vector<const Action*>& action_table() {
    static const std::vector<const Action*> table = {
        &actions::read_screen_text(), &actions::screenshot(),     &actions::list_windows(),
        &actions::status(),           &actions::wait(),           &actions::notes(),
        &actions::open_app(),         &actions::app_script(),     &actions::recipe(),
        &actions::image_edit(),       &actions::clean_up(),       &actions::software(),
        &actions::click_text(),       &actions::click(),          &actions::type_text(),
        &actions::press_keys(),       &actions::scroll(),         &actions::drag(),
        &actions::copy_text(),        &actions::windows(),        &actions::run_actions(),
        &actions::settings(),         &actions::approve_action(), &actions::run_command(),
    };
    return table;
}

const std::vector<const Action*>& batch_steps() {
    static const std::vector<const Action*> steps = {
        &actions::click_text(),   &actions::click(),     &actions::type_text(),
        &actions::press_keys(),   &actions::scroll(),    &actions::move_mouse(),
        &actions::drag(),         &actions::wait(),      &actions::wait_for_text(),
        &actions::focus_window(), &actions::copy_text(), &actions::arrange_side_by_side(),
        &actions::draw(),         &actions::windows(),
    };
    return steps;
}

const Action* find_action(std::string_view name) {
    return find_in(action_table(), name);
}

const Action* find_step(std::string_view name) {
    return find_in(batch_steps(), name);
}

}  // namespace hdb::server
