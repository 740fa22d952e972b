#pragma once
// Time for every timing rule of the program. Code asks `clock()` instead of
// std::chrono directly, so tests can install a manual clock and run
// 45-second or 300-second rules without waiting.
#include <chrono>
#include <memory>
#include <string>

namespace hdb::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic clock (arbitrary origin).
    virtual double monotonic() = 0;
    // Seconds since the Unix epoch, UTC, with fractions.
    virtual double wall() = 0;
    // Sleeps at least `seconds`; on Windows with a high-resolution timer so
    // that a 4 ms step takes about 4 ms, not one scheduler tick.
    virtual void sleep(double seconds) = 0;
};

// The clock in force: the real one unless a test installed another.
Clock& clock();

// The real clock of this platform.
Clock& real_clock();

// A moment in seconds since the epoch as local date and time to the second,
// laid out by strftime's `format` ("%Y-%m-%dT%H:%M:%S": 2025-03-14T09:05:07).
std::string local_time_text(double epoch_seconds, const char* format);

// Installs `c` for the lifetime of the guard (tests). Not thread-safe with
// respect to other installs; meant for a test's set-up.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// A clock that moves only when told; sleep() advances it at once.
class ManualClock : public Clock {
public:
    explicit ManualClock(double monotonic_start = 1000.0, double wall_start = 1.7e9)
        : mono_(monotonic_start), wall_(wall_start) {}
    double monotonic() override { return mono_; }
    double wall() override { return wall_; }
    void sleep(double seconds) override { advance(seconds); }
    void advance(double seconds) {
        mono_ += seconds;
        wall_ += seconds;
    }

private:
    double mono_;
    double wall_;
};

}  // namespace hdb::platform
