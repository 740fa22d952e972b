#pragma once
// What the pointer and keyboard actions ask of the safety gate, as
// replaceable calls. The program binds them to the gate once at start-up
// (bind_input_gate); tests put fakes in to watch the order of the checks.
// Unbound calls refuse, so an action never goes ahead unguarded.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace hdb::server {

// What the input policy is told about the input that is about to go out.
struct AppCheck {
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> keys;
    std::optional<platform::Point> point;  // screen pixels
    std::string label;
    std::string action;
};

struct InputGate {
    std::function<void()> check_stop;
    std::function<void(const std::string& action, const std::string& description, bool risky,
                       bool deleting)>
        guard;
    std::function<void(const AppCheck&)> check_allowed_app;
    std::function<void()> guard_focus_known;
    std::function<void()> ensure_work_focus;
    std::function<bool()> in_file_window;
    std::function<void()> mark_focus_ok;
    std::function<bool(const std::string& name, int control_type)> is_delete_name;
    // The full-access refusal with its subject filled in.
    std::function<std::string(const std::string& what)> full_access_msg;
};

// The calls in force; every member is set (unbound ones refuse).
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
