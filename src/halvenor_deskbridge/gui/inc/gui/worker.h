#pragma once
// Work off the window thread: a detached thread that keeps nothing alive
// and whose escaping error is reported and ends only that worker.
#include <functional>

namespace hdb::gui {

void start_worker(const char* what, std::function<void()> work);

// How many workers have not finished yet (tests wait for them).
int running_workers();

}  // namespace hdb::gui
