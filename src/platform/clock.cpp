#include "platform/clock.h"

#include <atomic>
#include <cmath>
#include <ctime>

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

std::string local_time_text(double epoch_seconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(std::floor(epoch_seconds));
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char text[64];
    return std::strftime(text, sizeof text, format, &local) > 0 ? text : "";
}

}  // namespace hdb::platform
