// HalvenorDeskbridge: the windowed control panel. On Windows it has no
// console; the arguments come from the wide command line all the same.
#include "gui/gui.h"
#include "platform/console.h"
#include "run_entry.h"

int main(int argc, char** argv) {
    return hdb::entry::run_entry(
        argc, argv, [&] { return hdb::gui::main(hdb::platform::command_line_args(argc, argv)); });
}
