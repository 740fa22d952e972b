#pragma once
// Work off the window thread: a detached thread that keeps nothing alive
// and whose escaping error is reported and ends only that worker.
#include <functional>

namespace hdb::gui {

void start_worker(const char* what, std::function<void()> work);

// How a component starts its workers: `start_worker`, or in tests a runner
// that does the work at once on the test's thread.
using StartWorker = std::function<void(const char* what, std::function<void()> work)>;

// How many workers have not finished yet (tests wait for them).
int running_workers();

}  // namespace hdb::gui
