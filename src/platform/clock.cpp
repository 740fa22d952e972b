#include "platform/clock.h"

#include <atomic>

namespace hdb::platform {
namespace {
std::atomic<Clock*> g_installed{nullptr};
}

Clock& clock() {
    Clock* c = g_installed.load(std::memory_order_acquire);
    return c ? *c : real_clock();
}

ScopedClock::ScopedClock(Clock& c) : previous_(g_installed.exchange(&c)) {}

ScopedClock::~ScopedClock() { g_installed.store(previous_); }

}  // namespace hdb::platform
