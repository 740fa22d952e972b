#pragma once
// Makes the next request start a new worker: the current one is given a job
// that outlasts its time-out on a manual clock, then let go.
#include <future>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "uia/worker.h"

namespace hdb::uia::test {

inline void drop_current_worker() {
    // The job keeps its own share of both signals: it is still running when
    // this function returns.
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> has_started = started->get_future();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        platform::ManualClock clock;
        platform::ScopedClock use(clock);
        in_thread<int>(
            [started, released](platform::UiaSession&) {
                started->set_value();
                released.wait();
                return 0;
            },
            1.0);
    }
    has_started.wait();
    release.set_value();
}

}  // namespace hdb::uia::test
