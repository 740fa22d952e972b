// The panel's window exists only in the Windows build.
#include <iostream>

#include "gui/gui.h"

namespace hdb::gui {

void make_panel_dpi_aware() {}

int run_panel_window() {
    std::cerr << "HalvenorDeskbridge: the control panel window exists only on Windows\n";
    return 0;
}

}  // namespace hdb::gui
