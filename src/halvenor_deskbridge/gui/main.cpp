#include <iostream>

#include "claude_config/claude_config.h"
#include "gui/gui.h"

namespace hdb::gui {

void main(const std::vector<std::string>& args) {
    if (claude_config::run_install_option(args)) {
        return;
    }
    // The panel window is not part of this build yet; say so where a
    // developer starting the program from a console can see it.
    std::cerr << "HalvenorDeskbridge: control panel not available in this build\n";
}

}  // namespace hdb::gui
