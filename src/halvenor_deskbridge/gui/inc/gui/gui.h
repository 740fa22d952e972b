#pragma once
// The control panel's start-up, run by the windowed executable.
#include <string>
#include <vector>

namespace hdb::gui {

// Runs the panel until it is closed; `args` is the whole command line,
// program first. The one-shot options do their task and return at once.
void main(const std::vector<std::string>& args);

}  // namespace hdb::gui
