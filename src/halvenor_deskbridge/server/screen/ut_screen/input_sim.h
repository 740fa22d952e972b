#pragma once
// The pointer and keyboard actions against the simulated desktop: a data
// folder of their own, a manual clock, a Notepad window in front, a view of
// the whole 1920 x 1080 screen as a 1280 x 720 picture (1.5 screen pixels a
// picture pixel), and a gate that records what it was asked.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/result.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "screen/input_gate.h"
#include "screen/view.h"
#include "settings/home.h"
#include "settings/settings.h"
#include "settings_testing/data_folder.h"
#include "sim/journal.h"
#include "sim/scene.h"

namespace hdb::server::test {

inline std::string notepad_scene(const std::string& elements = "[]",
                                 const std::string& image = "C:\\\\Windows\\\\notepad.exe") {
    return R"({"monitors": [{"bounds": [0, 0, 1920, 1080], "primary": true}],
      "windows": [{"handle": 100, "title": "Untitled - Notepad", "class": "Notepad", "pid": 40,
                   "image": ")" +
           image + R"(", "rect": [100, 100, 900, 700], "elements": )" + elements + R"(}],
      "foreground": 100, "cursor": [1000, 900], "clipboard": "what the user copied"})";
}

// A ManualClock that runs a hook at every sleep: the desktop changing while
// an action waits.
class EventfulClock : public platform::ManualClock {
  public:
    void sleep(double seconds) override {
        ManualClock::sleep(seconds);
        if (on_sleep) {
            on_sleep();
        }
    }
    std::function<void()> on_sleep;
};

class InputSim : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        settings::Settings s;
        s.save();
        load(notepad_scene());
        reset_view();
        set_view({0, 0, 1920, 1080}, 1920, 1080);
        sim::clear_journal();
    }
    void TearDown() override {
        reset_view();
        sim::reset_scene();
    }

    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(sim::load_scene_text(scene, &error)) << error;
    }

    // The fake gate: each call appends one line to `calls`; `refuse` names a
    // call ("guard", "allowed", "focus", "stop") that raises instead.
    InputGate fake_gate() {
        InputGate g;
        const auto step = [this](const std::string& name) {
            calls.push_back(name);
            if (name == refuse) {
                throw ToolError("refused by " + name);
            }
        };
        g.check_stop = [this, step] {
            ++stop_checks;
            if (stop_checks == stop_at) {
                throw ToolError("STOP");
            }
        };
        g.guard = [this, step](const std::string& action, const std::string& description,
                               bool risky, bool deleting) {
            guarded = {action, description, risky, deleting};
            step("guard");
        };
        g.guard_whole = [this, step](const std::string& action, const std::string& description,
                                     bool risky, const std::string& subject) {
            guarded = {action, description, risky, false};
            guarded_whole = subject;
            step("guard");
        };
        g.check_allowed_app = [this, step](const Input& input) {
            policy = input;
            judged.push_back(input);
            if (judged.size() == refuse_judged_at) {
                throw ToolError("refused by the policy");
            }
            step("allowed");
        };
        g.guard_focus_known = [step] { step("focus"); };
        g.ensure_work_focus = [step] { step("work_focus"); };
        g.in_file_window = [this] { return file_window; };
        g.mark_focus_ok = [step] { step("focus_ok"); };
        g.is_delete_name = [this](const std::string& name, std::optional<int> type) {
            delete_asked = {name, type};
            return name == "Xoá";
        };
        g.full_access_msg = [](const std::string& what) { return what + ": cần Toàn quyền"; };
        g.target_at = [this](int x, int y, double timeout) {
            target_asked = {x, y, timeout};
            return under_pointer;
        };
        g.focus_is_password = [this] { return password_focused; };
        return g;
    }

    struct Guarded {
        std::string action;
        std::string description;
        bool risky = false;
        bool deleting = false;
    };

    std::vector<std::string> calls;
    std::string refuse;
    int stop_checks = 0;
    int stop_at = 0;  // the check_stop call that raises; 0: none
    bool file_window = false;
    Guarded guarded;
    std::string guarded_whole;  // the subject of the guard for a whole input
    Input policy;               // the last input the policy was asked about
    std::vector<Input> judged;  // all of them, in order
    size_t refuse_judged_at = 0;  // the one (from 1) the policy refuses; 0: none
    std::optional<std::pair<std::string, std::optional<int>>> delete_asked;
    std::pair<std::string, int> under_pointer{"", 0};  // what target_at answers
    std::optional<std::tuple<int, int, double>> target_asked;
    bool password_focused = false;

    EventfulClock clock_;
    platform::ScopedClock use_clock_{clock_};
    ScopedInputGate gate_{fake_gate()};
};

// The message of the error that `f` raises, "" when it raises none.
template <class Error = ToolError, class F>
std::string refusal(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// What the simulated clipboard holds: (format, bytes) of each format.
inline std::vector<std::pair<uint32_t, std::string>> clipboard_contents() {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const auto& f : sim::scene().clipboard) {
        out.emplace_back(f.format, f.bytes);
    }
    return out;
}

}  // namespace hdb::server::test
