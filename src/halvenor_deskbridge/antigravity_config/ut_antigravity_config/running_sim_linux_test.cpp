// Whether Antigravity runs, against the simulated process table.
#include <gtest/gtest.h>

#include "antigravity_config/antigravity_config.h"
#include "apps/powershell.h"
#include "platform_testing/replacement.h"
#include "sim/scene.h"

namespace hdb::antigravity_config {
namespace {

TEST(AntigravityProcesses, TheAppNotItsHelpersAndPowerShellAsFallBack) {
    sim::reset_scene();
    sim::SimProcess helper;
    helper.pid = 80;
    helper.exe_name = "Antigravity Helper.exe";
    sim::add_process(helper);
    EXPECT_FALSE(running());
    sim::SimProcess ide;
    ide.pid = 81;
    ide.exe_name = "antigravity ide.exe";
    sim::add_process(ide);
    EXPECT_TRUE(running());

    std::vector<std::string> queries;
    const platform::testing::ScopedReplacement powershell(
        apps::powershell_runner(), [&](const std::vector<std::string>& arguments, double) {
            queries.push_back(arguments.back());
            platform::RunResult found;
            found.started = true;
            found.out = "81\r\n";
            return found;
        });
    sim::edit_scene([](sim::Scene& s) { s.snapshot_fails = true; });
    EXPECT_TRUE(running());
    EXPECT_EQ(queries,
              std::vector<std::string>{std::string(kWinProc) + " | select -First 1 -Expand Id"});
}

}  // namespace
}  // namespace hdb::antigravity_config
