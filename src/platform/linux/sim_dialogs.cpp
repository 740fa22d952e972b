// Message boxes and keep-awake on the simulated desktop: a dialog takes the
// next scripted answer (none left: it times out) and is journaled with it.
#include "platform/message_box.h"
#include "platform/power.h"
#include "sim/journal.h"
#include "sim_state.h"

namespace hdb::platform {

int message_box_timeout(const std::string& text, const std::string& caption, uint32_t style,
                        uint32_t timeout_ms) {
    const int answer = sim::detail::with_scene([](sim::Scene& s) {
        if (s.dialog_answers.empty()) {
            return kAnswerTimedOut;
        }
        const int next = s.dialog_answers.front();
        s.dialog_answers.pop_front();
        return next;
    });
    sim::record("dialog", {{"text", text},
                           {"caption", caption},
                           {"style", static_cast<int64_t>(style)},
                           {"timeout_ms", static_cast<int64_t>(timeout_ms)},
                           {"answer", answer}});
    return answer;
}

bool set_execution_state(uint32_t flags) {
    sim::detail::with_scene([&](sim::Scene& s) { s.execution_state = flags; });
    sim::record("execution_state", {{"flags", static_cast<int64_t>(flags)}});
    return true;
}

}  // namespace hdb::platform
