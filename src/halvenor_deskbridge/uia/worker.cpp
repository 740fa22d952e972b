#include "uia/worker.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/clock.h"
#include "platform/thread_name.h"
#include "uia/errors.h"

namespace hdb::uia {

namespace {

// How often a waiting caller looks at its job's result box.
constexpr double kPollStep = 0.002;

// A job's result box and done signal: the worker fills it once; the caller
// reads it after its wait, possibly while a late job is still running.
struct ResultBox {
    std::mutex lock;
    bool done = false;
    bool setup_failed = false;  // the worker could not open UI Automation
    std::any value;
    std::optional<std::string> error;

    void finish(std::any v, std::optional<std::string> e, bool failed_setup) {
        const std::lock_guard hold(lock);
        value = std::move(v);
        error = std::move(e);
        setup_failed = failed_setup;
        done = true;
    }
    bool is_done() {
        const std::lock_guard hold(lock);
        return done;
    }
};

struct Job {
    AnyWork work;
    std::shared_ptr<ResultBox> box;
};

// The worker's FIFO; an empty entry asks the worker to stop.
class Fifo {
  public:
    void push(std::optional<Job> entry) {
        {
            const std::lock_guard hold(lock_);
            entries_.push_back(std::move(entry));
        }
        ready_.notify_one();
    }
    std::optional<Job> pop() {
        std::unique_lock hold(lock_);
        ready_.wait(hold, [&] { return !entries_.empty(); });
        auto entry = std::move(entries_.front());
        entries_.pop_front();
        return entry;
    }

  private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::optional<Job>> entries_;
};

// What the callers and the worker thread share about one worker.
struct WorkerState {
    Fifo fifo;
    bool ended = false;      // guarded by g_life_lock
    bool abandoned = false;  // guarded by g_life_lock
};

std::mutex g_lock;  // held through a whole request
std::shared_ptr<WorkerState> g_worker;

std::mutex g_life_lock;  // the ended/abandoned marks and their count
int g_abandoned = 0;

std::mutex g_error_lock;
std::string g_last_error;

std::string description(const std::exception& e) {
    if (dynamic_cast<const UiaError*>(&e) != nullptr) {
        return std::string("UiaError(") + e.what() + ")";
    }
    return std::string("Exception(") + e.what() + ")";
}

void run_job(const Job& job, platform::UiaSession& session) {
    try {
        job.box->finish(job.work(session), std::nullopt, false);
    } catch (const std::exception& e) {
        job.box->finish({}, description(e), false);
    } catch (...) {
        job.box->finish({}, "Exception()", false);
    }
}

void worker_ended(WorkerState& state) {
    const std::lock_guard hold(g_life_lock);
    state.ended = true;
    if (state.abandoned) {
        --g_abandoned;
    }
}

// The worker thread: opens UI Automation (COM on this thread, the automation
// object) once, then runs jobs until asked to stop. A worker that could not
// open it answers one job with the reason and ends.
void run(std::shared_ptr<WorkerState> state) noexcept {
    try {
        platform::name_this_thread("hdb-uia");
        auto opened = platform::open_uia_session();
        std::optional<std::string> setup_error;
        if (opened.session == nullptr) {
            setup_error = "UiaUnavailable(" + opened.reason + ")";
        }
        while (auto job = state->fifo.pop()) {
            if (setup_error) {
                job->box->finish({}, setup_error, true);
                break;
            }
            run_job(*job, *opened.session);
        }
        opened.session.reset();  // released on this thread, before it ends
    } catch (...) {
        // Nothing may leave a thread entry; the waiting caller times out.
    }
    worker_ended(*state);
}

bool alive(const std::shared_ptr<WorkerState>& worker) {
    const std::lock_guard hold(g_life_lock);
    return worker != nullptr && !worker->ended;
}

bool too_many_abandoned() {
    const std::lock_guard hold(g_life_lock);
    return g_abandoned >= kMaxAbandoned;
}

void abandon(WorkerState& state) {
    state.fifo.push(std::nullopt);
    const std::lock_guard hold(g_life_lock);
    if (!state.ended) {
        state.abandoned = true;
        ++g_abandoned;
    }
}

std::shared_ptr<WorkerState> new_worker() {
    auto state = std::make_shared<WorkerState>();
    std::thread(run, state).detach();
    return state;
}

// Waits for the box at most `timeout` seconds of platform::clock().
bool wait_done(ResultBox& box, double timeout) {
    auto& clock = platform::clock();
    const double deadline = clock.monotonic() + timeout;
    while (!box.is_done()) {
        const double left = deadline - clock.monotonic();
        if (left <= 0) {
            return false;
        }
        clock.sleep(std::min(left, kPollStep));
    }
    return true;
}

}  // namespace

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

std::pair<std::any, std::string> in_thread_any(AnyWork work, double timeout) {
    auto box = std::make_shared<ResultBox>();
    {
        const std::lock_guard hold(g_lock);
        if (!alive(g_worker)) {
            g_worker.reset();
            if (too_many_abandoned()) {
                return {{},
                        "UiaBusy(" + std::to_string(kMaxAbandoned) +
                            " luồng UI Automation cũ vẫn chưa trả lời)"};
            }
            try {
                g_worker = new_worker();
            } catch (const std::system_error& e) {
                return {{}, std::string("Exception(") + e.what() + ")"};
            }
        }
        g_worker->fifo.push(Job{std::move(work), box});
        if (!wait_done(*box, timeout)) {
            abandon(*g_worker);
            g_worker.reset();
        } else if (box->setup_failed) {
            // It ends after this answer: a job handed to it now would wait
            // out its whole time-out.
            g_worker.reset();
        }
    }
    const std::lock_guard read(box->lock);
    if (box->error) {
        return {{}, *box->error};
    }
    if (box->done) {
        return {box->value, ""};
    }
    return {{}, "quá " + seconds_text(timeout) + " giây"};
}

std::string last_error() {
    const std::lock_guard hold(g_error_lock);
    return g_last_error;
}

void set_last_error(std::string text) {
    const std::lock_guard hold(g_error_lock);
    g_last_error = std::move(text);
}

int abandoned_workers() {
    const std::lock_guard hold(g_life_lock);
    return g_abandoned;
}

}  // namespace hdb::uia
