#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace hdb::platform {
namespace {

double read_clock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class PosixClock : public Clock {
  public:
    double monotonic() override { return read_clock(CLOCK_MONOTONIC); }
    double wall() override { return read_clock(CLOCK_REALTIME); }
    void sleep(double seconds) override {
        if (!(seconds > 0)) {
            return;
        }
        // An absolute deadline, so that signals do not stretch the sleep.
        const double deadline = monotonic() + seconds;
        timespec until{};
        until.tv_sec = static_cast<time_t>(deadline);
        until.tv_nsec = static_cast<long>((deadline - static_cast<double>(until.tv_sec)) * 1e9);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

}  // namespace

Clock& real_clock() {
    static PosixClock clock;
    return clock;
}

}  // namespace hdb::platform
