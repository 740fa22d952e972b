#pragma once
// The persistent PowerShell worker: one long-lived process per strictness
// that runs one job after another, so that a script does not wait for
// PowerShell to start. A job is a host script in a job file; the request
// line names the file and a fresh nonce, and the worker answers with the
// job's output and an end marker that carries the nonce and the exit code.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "scripting/runner.h"

namespace hdb::scripting {

// Seconds without use after which a worker is stopped.
inline constexpr double kWorkerIdle = 300.0;
// How often the idle watch looks.
inline constexpr double kIdleWatchSeconds = 15.0;
// Failed starts or hand-overs after which a worker is no longer used.
inline constexpr int kWorkerBrokenLimit = 3;

class PsWorker {
  public:
    PsWorker();
    // Ends a process still running; its background threads end by themselves.
    ~PsWorker();
    PsWorker(const PsWorker&) = delete;
    PsWorker& operator=(const PsWorker&) = delete;

    // Starts the worker in the background unless it runs; returns at once
    // and does not count as a use.
    void warm();
    // Runs `job` within `timeout` seconds, counted from the request line:
    // the exit code and the output (not clipped), or nothing when the worker
    // cannot take the job and the caller must run it another way. Throws
    // std::runtime_error when the job file cannot be written.
    std::optional<ScriptResult> run(std::string_view job, double timeout);
    // Ends the current process, if any: its input closed, its tree killed
    // when it has not ended within 2 seconds.
    void stop();

    bool alive();
    // Failed starts and hand-overs so far.
    int broken();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// The worker for strict jobs (true) or full-access jobs (false).
PsWorker& worker_for(bool strict);

// The end marker of the job whose nonce is `nonce` in `bytes`: where its
// leading line break begins, where it ends and the exit code it carries.
struct EndMarker {
    size_t begin = 0;
    size_t end = 0;
    int exit_code = 0;
};
std::optional<EndMarker> find_end_marker(std::string_view bytes, std::string_view nonce);

}  // namespace hdb::scripting
