#include <iostream>

#include "gui/gui.h"

namespace hdb::gui {

void main() {
    // The panel window is not part of this build yet; say so where a
    // developer starting the program from a console can see it.
    std::cerr << "HalvenorDeskbridge: control panel not available in this build\n";
}

}  // namespace hdb::gui
