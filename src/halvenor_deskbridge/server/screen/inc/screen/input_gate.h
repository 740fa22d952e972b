#pragma once
// What the pointer and keyboard actions ask of the safety gate and of UI
// Automation, as replaceable calls: the real ones unless a test puts fakes
// in to watch the order of the checks and what they were told.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "gate/input_policy.h"

namespace hdb::server {

struct InputGate {
    std::function<void()> check_stop;
    std::function<void(const std::string& action, const std::string& description, bool risky,
                       bool deleting)>
        guard;
    // The guard for an input that the description shows cut (typed text):
    // an approval in the chat covers `subject`, the whole input.
    std::function<void(const std::string& action, const std::string& description, bool risky,
                       const std::string& subject)>
        guard_whole;
    std::function<void(const Input&)> check_allowed_app;
    std::function<void()> guard_focus_known;
    std::function<void()> ensure_work_focus;
    std::function<bool()> in_file_window;
    std::function<void()> mark_focus_ok;
    // The gate's delete test of a clicked name; no control type asks for
    // the strict form.
    std::function<bool(const std::string& name, std::optional<int> control_type)> is_delete_name;
    // The full-access refusal with its subject filled in.
    std::function<std::string(const std::string& what)> full_access_msg;
    // UI Automation: the name and control type under a screen point within
    // a time limit (("", 0) when nothing answers), and whether the keyboard
    // focus is in a password box.
    std::function<std::pair<std::string, int>(int x, int y, double timeout)> target_at;
    std::function<bool()> focus_is_password;
};

// The calls in force; every member is set.
InputGate& input_gate();

// Replaces the calls for the lifetime of the object (tests).
class ScopedInputGate {
  public:
    explicit ScopedInputGate(InputGate replacement);
    ~ScopedInputGate();
    ScopedInputGate(const ScopedInputGate&) = delete;
    ScopedInputGate& operator=(const ScopedInputGate&) = delete;

  private:
    InputGate previous_;
};

}  // namespace hdb::server
