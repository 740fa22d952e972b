#pragma once
// Stands in for PowerShell during one test: answers every run with a fixed
// result and records the arguments.
#include <string>
#include <vector>

#include "apps/powershell.h"
#include "platform/environment.h"
#include "platform_testing/replacement.h"

namespace hdb::apps::test {

class FakePowerShell {
  public:
    explicit FakePowerShell(platform::RunResult first_answer) : answer(std::move(first_answer)) {}

    platform::RunResult answer;  // may be changed between runs
    std::vector<std::vector<std::string>> calls;
    std::vector<double> timeouts;

  private:
    platform::testing::ScopedReplacement<PowerShellRunner> runner_{
        powershell_runner(), [this](const std::vector<std::string>& args, double timeout) {
            calls.push_back(args);
            timeouts.push_back(timeout);
            return answer;
        }};
};

inline platform::RunResult printed(std::string out) {
    platform::RunResult r;
    r.started = true;
    r.exit_code = 0;
    r.out = std::move(out);
    return r;
}

// Whether a working Windows PowerShell is here. Wine has only a stub that
// prints nothing, and Linux has none unless pwsh is installed.
inline bool real_powershell_here() {
    return !platform::get_env("WINEPREFIX") && platform::system_program("powershell");
}

}  // namespace hdb::apps::test
