// Whether ChatGPT or Codex runs, against the simulated process table.
#include <gtest/gtest.h>

#include "apps/powershell.h"
#include "chatgpt_config/chatgpt_config.h"
#include "platform_testing/replacement.h"
#include "sim/scene.h"

namespace hdb::chatgpt_config {
namespace {

TEST(ChatGptProcesses, EitherNameCountsAndPowerShellIsTheFallBack) {
    sim::reset_scene();
    EXPECT_FALSE(running());
    sim::SimProcess codex;
    codex.pid = 70;
    codex.exe_name = "CODEX.EXE";
    codex.image_path = "C:\\tools\\codex.exe";
    sim::add_process(codex);
    EXPECT_TRUE(running());

    std::vector<std::string> queries;
    const platform::testing::ScopedReplacement powershell(
        apps::powershell_runner(), [&](const std::vector<std::string>& arguments, double) {
            queries.push_back(arguments.back());
            platform::RunResult none;  // PowerShell missing
            return none;
        });
    sim::edit_scene([](sim::Scene& s) { s.snapshot_fails = true; });
    EXPECT_FALSE(running());
    EXPECT_EQ(queries,
              std::vector<std::string>{
                  "Get-Process ChatGPT,Codex -EA SilentlyContinue | select -First 1 -Expand Id"});
}

}  // namespace
}  // namespace hdb::chatgpt_config
