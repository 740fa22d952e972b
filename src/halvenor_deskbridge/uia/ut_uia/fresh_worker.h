#pragma once
// Makes the next request start a new worker: the current one is given a job
// that outlasts its time-out on a manual clock, then let go.
#include <future>
#include <thread>

#include "platform/clock.h"
#include "uia/worker.h"

namespace hdb::uia::test {

inline void drop_current_worker() {
    std::promise<void> started;
    std::promise<void> release;
    {
        platform::ManualClock clock;
        platform::ScopedClock use(clock);
        in_thread<int>(
            [&](platform::UiaSession&) {
                started.set_value();
                release.get_future().wait();
                return 0;
            },
            1.0);
    }
    started.get_future().wait();
    release.set_value();
}

}  // namespace hdb::uia::test
