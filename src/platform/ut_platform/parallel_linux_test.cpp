#include "platform/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/machine.h"

namespace hdb::platform {
namespace {

// Each index of [0, count) done once, and the threads that did them.
struct Coverage {
    std::vector<std::atomic<int>> done;
    std::mutex mutex;
    std::set<std::thread::id> threads;

    explicit Coverage(int count) : done(static_cast<size_t>(count)) {}
    void run(int count, int max_threads) {
        for_bands(count, max_threads, [this](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                ++done[static_cast<size_t>(i)];
            }
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    }
    bool each_once() const {
        for (const auto& d : done) {
            if (d != 1) {
                return false;
            }
        }
        return true;
    }
};

TEST(ForBands, CoversEveryIndexOnceOnTheThreadsAllowed) {
    const int processors = usable_processors();
    ASSERT_GE(processors, 1);
    Coverage coverage(1000);
    coverage.run(1000, 4);
    EXPECT_TRUE(coverage.each_once());
    EXPECT_EQ(coverage.threads.size(), static_cast<size_t>(std::min(4, processors)));
}

TEST(ForBands, APinnedProcessStaysOnTheCallersThread) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(usable_processors(), 1);
    Coverage coverage(1000);
    coverage.run(1000, 4);
    sched_setaffinity(0, sizeof(saved), &saved);
    EXPECT_TRUE(coverage.each_once());
    EXPECT_EQ(coverage.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace hdb::platform
