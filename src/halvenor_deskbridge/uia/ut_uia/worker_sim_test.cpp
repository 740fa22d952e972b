// The UI Automation worker on the simulated desktop. Time-outs run on a
// manual clock with jobs held on a latch, so nothing waits for real.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "fresh_worker.h"
#include "platform/clock.h"
#include "sim/scene.h"
#include "uia/worker.h"

namespace hdb::uia {
namespace {

using platform::UiaSession;

std::thread::id worker_thread() {
    auto [id, error] =
        in_thread<std::thread::id>([](UiaSession&) { return std::this_thread::get_id(); }, 30.0);
    EXPECT_EQ(error, "");
    return id.value_or(std::thread::id());
}

// A job that holds the worker until released.
// A job that holds its worker until released. The job keeps its own share
// of both signals: it may still be running when the test lets go of this.
class HeldJob {
  public:
    HeldJob()
        : started_(std::make_shared<std::promise<void>>()),
          has_started_(started_->get_future()),
          released_(release_.get_future().share()) {}

    std::function<int(UiaSession&)> work() {
        return [started = started_, released = released_](UiaSession&) {
            started->set_value();
            released.wait();
            return 7;
        };
    }
    void wait_started() { has_started_.wait(); }
    void release() { release_.set_value(); }

  private:
    std::shared_ptr<std::promise<void>> started_;
    std::future<void> has_started_;
    std::promise<void> release_;
    std::shared_future<void> released_;
};

class Worker : public testing::Test {
  protected:
    void SetUp() override { sim::reset_scene(); }
    void TearDown() override { sim::reset_scene(); }
};

TEST_F(Worker, JobsRunOnOneBackgroundThread) {
    auto [value, error] = in_thread<int>([](UiaSession&) { return 42; }, 30.0);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(error, "");
    const auto id = worker_thread();
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(worker_thread(), id);
}

TEST_F(Worker, ThreadIsNamed) {
    auto [name, error] = in_thread<std::string>(
        [](UiaSession&) {
            char buffer[16] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            return std::string(buffer);
        },
        30.0);
    EXPECT_EQ(name, "hdb-uia");
}

TEST_F(Worker, FailingJobKeepsTheWorker) {
    const auto id = worker_thread();
    auto [value, error] =
        in_thread<int>([](UiaSession&) -> int { throw std::runtime_error("gone"); }, 30.0);
    EXPECT_FALSE(value.has_value());
    EXPECT_EQ(error, "Exception(gone)");
    EXPECT_EQ(worker_thread(), id);
}

TEST_F(Worker, CallersAreServedOneAtATime) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    auto ask = [&] {
        for (int i = 0; i < 20; ++i) {
            in_thread<int>(
                [&](UiaSession&) {
                    most = std::max(most.load(), ++running);
                    std::this_thread::yield();
                    return --running;
                },
                30.0);
        }
    };
    std::thread a(ask), b(ask), c(ask);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(most, 1);
}

TEST_F(Worker, TimeOutAbandonsTheWorker) {
    const auto before = worker_thread();
    HeldJob held;
    std::pair<std::optional<int>, std::string> late;
    {
        platform::ManualClock clock;
        platform::ScopedClock use(clock);
        std::thread caller([&] { late = in_thread<int>(held.work(), 3.0); });
        held.wait_started();
        caller.join();  // the manual clock runs out the 3 seconds at once
        EXPECT_EQ(late.second, "quá 3 giây");
        EXPECT_FALSE(late.first.has_value());
        EXPECT_EQ(abandoned_workers(), 1);
        EXPECT_DOUBLE_EQ(clock.monotonic(), 1003.0);
    }
    const auto after = worker_thread();  // a fresh worker while the old one is stuck
    EXPECT_NE(after, before);
    held.release();
    for (int i = 0; i < 1000 && abandoned_workers() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(abandoned_workers(), 0);
    EXPECT_EQ(worker_thread(), after);
}

TEST_F(Worker, TimeOutTextUsesTheShortestNumber) {
    EXPECT_EQ(seconds_text(3.0), "3");
    EXPECT_EQ(seconds_text(1.5), "1.5");
    EXPECT_EQ(seconds_text(0.25), "0.25");
    EXPECT_EQ(seconds_text(2.0 / 3), "0.666667");
}

TEST_F(Worker, StuckWorkersAreCapped) {
    std::vector<std::unique_ptr<HeldJob>> held;
    {
        platform::ManualClock clock;
        platform::ScopedClock use(clock);
        for (int i = 0; i < kMaxAbandoned; ++i) {
            held.push_back(std::make_unique<HeldJob>());
            auto& job = *held.back();
            std::thread caller(
                [&] { EXPECT_EQ(in_thread<int>(job.work(), 1.5).second, "quá 1.5 giây"); });
            job.wait_started();
            caller.join();
        }
        EXPECT_EQ(abandoned_workers(), kMaxAbandoned);
        auto [value, error] = in_thread<int>([](UiaSession&) { return 1; }, 1.5);
        EXPECT_FALSE(value.has_value());
        EXPECT_EQ(error.rfind("UiaBusy(", 0), 0u) << error;
    }
    for (auto& job : held) {
        job->release();
    }
    for (int i = 0; i < 1000 && abandoned_workers() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(in_thread<int>([](UiaSession&) { return 1; }, 30.0).first, 1);
}

TEST_F(Worker, FailedSetUpAnswersOnceAndIsTriedAgain) {
    ASSERT_TRUE(sim::load_scene_text(R"({"uia": {"available": false, "reason": "no COM"}})"));
    test::drop_current_worker();
    // Each request gets the set-up failure at once: a worker that is ending
    // after its one answer is never handed the next job.
    for (int i = 0; i < 20; ++i) {
        auto [value, error] = in_thread<int>([](UiaSession&) { return 1; }, 30.0);
        EXPECT_FALSE(value.has_value());
        EXPECT_EQ(error, "UiaUnavailable(no COM)");
    }
    sim::edit_scene([](sim::Scene& s) { s.uia_available = true; });
    EXPECT_EQ(in_thread<int>([](UiaSession&) { return 5; }, 30.0).first, 5);
}

}  // namespace
}  // namespace hdb::uia
