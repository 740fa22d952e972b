#pragma once
// The UI Automation worker: one background thread, "hdb-uia", that owns
// every UI Automation call of the process. Requests run one at a time, each
// waiting at most its own time limit; a request that times out abandons the
// worker, and the next request starts a fresh one.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/uia.h"

namespace hdb::uia {

// A job runs on the worker thread with the worker's UI Automation session;
// it may throw, and what it returns must be plain data.
using AnyWork = std::function<std::any(platform::UiaSession&)>;

// (value, "") when the job ended in time; (empty, "<Kind>(<details>)") when
// it threw or the worker could not set up UI Automation; (empty, "quá
// <timeout> giây") when no answer came in time. Time is measured with
// platform::clock().
std::pair<std::any, std::string> in_thread_any(AnyWork work, double timeout);

template <typename T>
std::pair<std::optional<T>, std::string> in_thread(std::function<T(platform::UiaSession&)> work,
                                                   double timeout) {
    auto [value, error] = in_thread_any(
        [work = std::move(work)](platform::UiaSession& s) { return std::any(work(s)); }, timeout);
    if (!value.has_value()) {
        return {std::nullopt, std::move(error)};
    }
    return {std::any_cast<T>(std::move(value)), std::move(error)};
}

// The time-out text's number: shortest general form, at most six significant
// digits ("3", "1.5").
std::string seconds_text(double seconds);

// The failure text of the last element collection ("" after a success).
std::string last_error();
void set_last_error(std::string text);

// Abandoned workers whose job has not returned yet. While this many are
// stuck no new worker is started, so an application that never answers
// cannot make the process leak a thread per time-out.
inline constexpr int kMaxAbandoned = 4;
int abandoned_workers();

}  // namespace hdb::uia
