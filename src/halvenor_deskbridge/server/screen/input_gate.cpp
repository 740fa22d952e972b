#include "screen/input_gate.h"

#include "gate/delete_detect.h"
#include "gate/focus.h"
#include "gate/guard.h"
#include "gate/stop_gate.h"
#include "uia/readers.h"
#include "uia/worker.h"

namespace hdb::server {

namespace {

constexpr double kPasswordTimeout = 0.5;

bool focus_in_password_box() {
    auto [answer, error] = uia::in_thread<bool>(
        [](platform::UiaSession& s) {
            const auto focused = s.focused_element();
            return focused.has_value() && focused->is_password;
        },
        kPasswordTimeout);
    return answer.value_or(false);
}

InputGate real_gate() {
    return {
        [] { check_stop(); },
        [](const std::string& action, const std::string& description, bool risky, bool deleting) {
            guard(action, description, GuardFlags{.risky = risky, .deletes = deleting});
        },
        [](const std::string& action, const std::string& description, bool risky,
           const std::string& subject) {
            guard(action, description, GuardFlags{.risky = risky, .subject = subject});
        },
        [](const Input& input) { check_allowed_app(input); },
        [] { guard_focus_known(); },
        [] { ensure_work_focus(); },
        [] { return in_file_window(); },
        [] { mark_focus_ok(); },
        [](const std::string& name, std::optional<int> ctype) {
            return is_delete_name(name, ctype);
        },
        [](const std::string& what) { return full_access_msg(what); },
        [](int x, int y, double timeout) { return uia::target_at(x, y, timeout); },
        [] { return focus_in_password_box(); },
    };
}

}  // namespace

InputGate& input_gate() {
    static InputGate gate = real_gate();
    return gate;
}

ScopedInputGate::ScopedInputGate(InputGate replacement) : previous_(input_gate()) {
    input_gate() = std::move(replacement);
}

ScopedInputGate::~ScopedInputGate() {
    input_gate() = std::move(previous_);
}

}  // namespace hdb::server
