#pragma once
// schtasks as a shell script of the test's own, for the life of the object:
// it appends its arguments to a log and ends with the code set for "/Run",
// or else with the code set for every other call (both 0 at first).
#include <filesystem>
#include <string>

#include "elevation/task.h"
#include "platform/files.h"
#include "platform_testing/temp_folder.h"

namespace hdb::elevation::test {

class SchtasksScript {
  public:
    SchtasksScript() : saved_(task_services()) {
        const std::string script = folder_.file("schtasks");
        platform::write_file(script, "#!/bin/sh\necho \"$*\" >> '" + log_ +
                                         "'\nif [ \"$1\" = /Run ]; then exit $(cat '" + run_code_ +
                                         "'); fi\nexit $(cat '" + code_ + "')\n");
        std::filesystem::permissions(platform::testing::TempFolder::native(script),
                                     std::filesystem::perms::owner_all);
        set_code(0);
        set_run_code(0);
        task_services().schtasks_program = [script] { return std::optional(script); };
    }
    ~SchtasksScript() { task_services() = saved_; }
    SchtasksScript(const SchtasksScript&) = delete;
    SchtasksScript& operator=(const SchtasksScript&) = delete;

    void set_code(int code) const { platform::write_file(code_, std::to_string(code)); }
    void set_run_code(int code) const { platform::write_file(run_code_, std::to_string(code)); }
    std::string log() const { return platform::read_file(log_).bytes; }

  private:
    platform::testing::TempFolder folder_;
    std::string log_ = folder_.file("log");
    std::string code_ = folder_.file("code");
    std::string run_code_ = folder_.file("run-code");
    TaskServices saved_;
};

}  // namespace hdb::elevation::test
