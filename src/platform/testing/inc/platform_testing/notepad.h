#pragma once
// A real Notepad for the tests that run under Wine: started by the
// constructor, its window found and brought to the front, the process ended
// by the destructor. window() is 0 when Notepad showed no window in time.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/window_system.h"

namespace hdb::platform::testing {

class RunningNotepad {
  public:
    RunningNotepad() {
        const auto started = start_detached(*system_program("notepad"), {});
        if (!started) {
            return;
        }
        pid_ = *started;
        for (int i = 0; i < 100 && window_ == 0; ++i) {
            for (const WindowInfo& w : top_windows()) {
                if (w.pid == pid_ && w.visible && !w.title.empty()) {
                    window_ = w.handle;
                }
            }
            real_clock().sleep(0.1);
        }
        if (window_ != 0) {
            bring_to_front(window_);
        }
    }
    ~RunningNotepad() {
        if (pid_ != 0) {
            run_process(*system_program("taskkill"), {"/PID", std::to_string(pid_), "/F"});
        }
    }
    RunningNotepad(const RunningNotepad&) = delete;
    RunningNotepad& operator=(const RunningNotepad&) = delete;

    uint32_t pid() const { return pid_; }
    WindowHandle window() const { return window_; }

  private:
    uint32_t pid_ = 0;
    WindowHandle window_ = 0;
};

}  // namespace hdb::platform::testing
