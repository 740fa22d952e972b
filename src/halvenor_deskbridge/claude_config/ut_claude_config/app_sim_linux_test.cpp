// Whether Claude Desktop runs, against the simulated process table.
#include <gtest/gtest.h>

#include "ai_clients/script.h"
#include "apps/powershell.h"
#include "claude_config/claude_app.h"
#include "platform/clock.h"
#include "platform_testing/replacement.h"
#include "sim/scene.h"

namespace hdb::claude_config {
namespace {

class ClaudeProcesses : public ::testing::Test {
  protected:
    void SetUp() override { sim::reset_scene(); }
    static void add(uint32_t pid, const char* name, const char* path, double created) {
        sim::SimProcess p;
        p.pid = pid;
        p.exe_name = name;
        p.image_path = path;
        p.created = created;
        sim::add_process(p);
    }
    platform::RunResult answer;
    std::vector<std::string> queries;

  private:
    platform::testing::ScopedReplacement<apps::PowerShellRunner> runner_{
        apps::powershell_runner(), [this](const std::vector<std::string>& arguments, double) {
            queries.push_back(arguments.back());
            return answer;
        }};
};

TEST_F(ClaudeProcesses, OnlyClaudeDesktopsOwnProgramCounts) {
    const double now = platform::clock().wall();
    add(10, "claude.exe", "C:\\Users\\An\\.local\\bin\\claude.exe", now - 500);  // a CLI
    EXPECT_FALSE(claude_running());
    EXPECT_EQ(claude_age(), std::nullopt);
    add(20, "Claude.exe",
        "C:\\Program Files\\WindowsApps\\AnthropicPBC.Claude_1.0_x64\\app\\claude.exe", now - 40);
    add(30, "claude.exe", "C:\\Users\\An\\AppData\\Local\\AnthropicClaude\\claude.exe", now - 9);
    EXPECT_TRUE(claude_running());
    const auto age = claude_age();
    ASSERT_TRUE(age.has_value());
    EXPECT_NEAR(*age, 40, 2);  // the first in the process list
    EXPECT_TRUE(queries.empty());
}

TEST_F(ClaudeProcesses, WithoutAProcessListPowerShellIsAsked) {
    sim::edit_scene([](sim::Scene& s) { s.snapshot_fails = true; });
    answer.started = true;
    answer.out = "4321\r\n";
    EXPECT_TRUE(claude_running());
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0],
              "Get-Process claude -EA SilentlyContinue | ? { $_.Path -match "
              "'\\\\AnthropicClaude\\\\|\\\\Programs\\\\Claude\\\\|\\\\WindowsApps\\\\(Claude|"
              "AnthropicPBC|Anthropic)' } | select -First 1 -Expand Id");
    answer.out = "";
    EXPECT_FALSE(claude_running());
    answer.started = false;  // PowerShell missing too
    EXPECT_FALSE(claude_running());
    EXPECT_EQ(claude_age(), std::nullopt);
}

TEST_F(ClaudeProcesses, AfterAnUpdateOnlyARunningClaudeIsRestarted) {
    int direct_starts = 0;
    const platform::testing::ScopedReplacement starter(
        ai_clients::detached_starter(),
        [&](const std::vector<std::string>&) { return ++direct_starts > 0; });
    answer.started = true;
    answer.out = "0";  // WMI started it
    restart_after_update();
    EXPECT_TRUE(queries.empty());  // not running: nothing started

    add(30, "claude.exe", "C:\\Users\\An\\AppData\\Local\\AnthropicClaude\\claude.exe",
        platform::clock().wall() - 9);
    restart_after_update();
    ASSERT_EQ(queries.size(), 1u);
    // Closed and started again on its previous chat; the panel is not started.
    const std::string script = claude_restart_script(false, true, std::nullopt, {});
    EXPECT_NE(script.find("CloseMainWindow"), std::string::npos);
    EXPECT_EQ(script.find("Get-Process -Id"), std::string::npos);
    EXPECT_NE(queries[0].find(ai_clients::encoded_command_arguments(script).back()),
              std::string::npos);
    EXPECT_EQ(direct_starts, 0);
}

}  // namespace
}  // namespace hdb::claude_config
