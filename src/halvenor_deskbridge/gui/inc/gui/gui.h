#pragma once
// The control panel's start-up, run by the windowed executable.

namespace hdb::gui {

// Reads the command line itself and runs the panel until it is closed.
void main();

}  // namespace hdb::gui
