// The panel's start-up: a one-shot option, or one panel per logon.
#include <algorithm>

#include "claude_config/claude_config.h"
#include "gui/clients.h"
#include "gui/connection.h"
#include "gui/gui.h"
#include "settings/identity.h"
#include "tray/hand_over.h"

namespace hdb::gui {

namespace {

bool has(const std::vector<std::string>& args, std::string_view option) {
    return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), option) != args.end();
}

}  // namespace

bool run_one_shot(const std::vector<std::string>& args) {
    if (claude_config::run_install_option(args)) {
        return true;
    }
    if (has(args, "--restart-claude")) {
        change_settings(
            [](settings::Settings& s) { s.last_version = std::string(settings::kAppVersion); });
        const ClientRecord claude = installed_clients().record("claude");
        if (claude.restart_after_update) {
            claude.restart_after_update();
        }
        return true;
    }
    return false;
}

int main(const std::vector<std::string>& args) {
    if (run_one_shot(args)) {
        return 0;
    }
    make_panel_dpi_aware();
    if (!tray::acquire_single_instance() && tray::hand_over_to_running()) {
        return 0;
    }
    return run_panel_window();
}

}  // namespace hdb::gui
