#pragma once
// schtasks as a shell script of the test's own, for the life of the object:
// it appends its arguments to a log and ends with the code set for "/Run",
// or else with the code set for every other call (both 0 at first).
#include <filesystem>
#include <string>

#include "elevation/task.h"
#include "platform/files.h"
#include "platform_testing/replacement.h"
#include "platform_testing/temp_folder.h"

namespace hdb::elevation::test {

class SchtasksScript {
  public:
    SchtasksScript() {
        platform::write_file(script_, "#!/bin/sh\necho \"$*\" >> '" + log_ +
                                          "'\nif [ \"$1\" = /Run ]; then exit $(cat '" + run_code_ +
                                          "'); fi\nexit $(cat '" + code_ + "')\n");
        std::filesystem::permissions(platform::testing::TempFolder::native(script_),
                                     std::filesystem::perms::owner_all);
        set_code(0);
        set_run_code(0);
    }

    void set_code(int code) const { platform::write_file(code_, std::to_string(code)); }
    void set_run_code(int code) const { platform::write_file(run_code_, std::to_string(code)); }
    std::string log() const { return platform::read_file(log_).bytes; }

  private:
    platform::testing::TempFolder folder_;
    std::string script_ = folder_.file("schtasks");
    std::string log_ = folder_.file("log");
    std::string code_ = folder_.file("code");
    std::string run_code_ = folder_.file("run-code");
    platform::testing::ScopedReplacement<decltype(TaskServices::schtasks_program)> program_{
        task_services().schtasks_program, [script = script_] { return std::optional(script); }};
};

}  // namespace hdb::elevation::test
