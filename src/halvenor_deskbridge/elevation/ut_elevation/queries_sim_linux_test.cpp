// The elevation queries and administrator mode on the simulated desktop,
// with a schtasks of the test's own and PowerShell stood in for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apps_testing/fake_powershell.h"
#include "elevation/queries.h"
#include "elevation/task.h"
#include "platform_testing/replacement.h"
#include "schtasks_script.h"
#include "settings/settings.h"
#include "settings_testing/data_folder.h"
#include "sim/scene.h"

namespace hdb::elevation {
namespace {

void load(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(sim::load_scene_text(scene, &error)) << error;
}

// A front window of process 40 and another of process 50 behind it.
std::string desktop(bool front_elevated, const std::string& self) {
    return R"({"windows": [{"handle": 100, "title": "SCADA", "pid": 40, "elevated": )" +
           std::string(front_elevated ? "true" : "false") +
           R"(}, {"handle": 200, "title": "Notepad", "pid": 50}], "self": )" + self + "}";
}

TEST(Queries, ThisProcessAndItsTokenType) {
    struct Case {
        std::string self;
        bool elevated;
        int type;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"elevated": false})", false, 1, false},                      // standard account
             {R"({"elevated": false, "elevation_type": 3})", false, 3, true},  // admin, UAC on
             {R"({"elevated": true})", true, 2, true},
             {R"({"elevated": true, "elevation_type": 1})", true, 1, true},  // UAC off
             {R"({"elevated": false, "elevation_type": 0})", false, 1, false},
         }) {
        load(desktop(false, c.self));
        EXPECT_EQ(is_elevated(), c.elevated) << c.self;
        EXPECT_EQ(elevation_type(), c.type) << c.self;
        const EnableCheck check = can_enable();
        EXPECT_EQ(check.allowed, c.allowed) << c.self;
        EXPECT_EQ(check.reason, c.allowed ? "" : std::string(kNotAnAdministrator)) << c.self;
    }
}

TEST(Queries, WindowsOfElevatedProcessesBlockAnOrdinaryOne) {
    load(desktop(true, R"({"elevated": false})"));
    EXPECT_TRUE(window_is_elevated(100));
    EXPECT_TRUE(foreground_is_elevated());
    EXPECT_FALSE(window_is_elevated(200));
    EXPECT_FALSE(window_is_elevated(0));
    EXPECT_FALSE(window_is_elevated(12345)) << "no such window";
    load(desktop(true, R"({"elevated": true})"));
    EXPECT_FALSE(window_is_elevated(100)) << "nothing is blocked for an elevated process";
    EXPECT_FALSE(foreground_is_elevated());
    load(R"({"windows": [], "self": {"elevated": false}})");
    EXPECT_FALSE(foreground_is_elevated()) << "no foreground window";
}

TEST(Queries, TheHintQuotesTheCardTitleOnly) {
    const std::string hint(kAdminHint);
    EXPECT_TRUE(
        hint.starts_with("Nếu phần mềm này chạy quyền quản trị (KingView, SCADA, bộ cài...)"));
    EXPECT_NE(hint.find("bật \"Điều khiển phần mềm chạy quyền quản trị\" (bấm Có"),
              std::string::npos);
    EXPECT_EQ(std::count(hint.begin(), hint.end(), '"'), 2);
}

// PowerShell as a recording stand-in, the install folder's check answered
// by the test.
class AdminMode : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        load(desktop(false, R"({"elevated": false, "elevation_type": 3})"));
    }

    void set_schtasks_code(int code) { schtasks.set_code(code); }
    std::string schtasks_log() const { return schtasks.log(); }
    static bool admin_mode() { return settings::Settings::load().admin_mode; }
    static void set_admin_mode(bool on) {
        settings::Settings::update([on](settings::Settings& s) { s.admin_mode = on; });
    }
    static std::string script_of(const apps::test::FakePowerShell& powershell, size_t call) {
        return powershell.calls.at(call).at(3);
    }

    test::SchtasksScript schtasks;
    apps::test::FakePowerShell powershell{apps::test::printed("")};
    bool writable = false;
    std::vector<std::string> checked;

  private:
    platform::testing::ScopedReplacement<decltype(TaskServices::writable_by_non_admins)> check_{
        task_services().writable_by_non_admins, [this](const std::string& path) {
            checked.push_back(path);
            return writable;
        }};
};

const std::string kQuery = "/Query /TN Halvenor Deskbridge - quyen quan tri\n";

TEST_F(AdminMode, EnabledAsksSchtasksOnlyWhileTheSettingIsOn) {
    EXPECT_FALSE(enabled());
    EXPECT_EQ(schtasks_log(), "") << "no child process while the mode is off";
    set_admin_mode(true);
    EXPECT_TRUE(enabled());
    set_schtasks_code(1);
    EXPECT_FALSE(enabled());
    EXPECT_EQ(schtasks_log(), kQuery + kQuery);
    const platform::testing::ScopedReplacement no_schtasks(
        task_services().schtasks_program, [] { return std::optional<std::string>(); });
    EXPECT_FALSE(enabled()) << "schtasks missing";
}

TEST_F(AdminMode, EnableCreatesTheTaskThroughOnePromptAndThenRecordsTheMode) {
    EXPECT_EQ(enable(), "");
    EXPECT_TRUE(admin_mode());
    ASSERT_EQ(powershell.calls.size(), 1u);
    EXPECT_EQ(
        std::vector<std::string>(powershell.calls[0].begin(), powershell.calls[0].begin() + 3),
        (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command"}));
    EXPECT_EQ(powershell.timeouts[0], 120);
    const std::string script = script_of(powershell, 0);
    EXPECT_NE(
        script.find("-ArgumentList '/Create /TN \"Halvenor Deskbridge - quyen quan tri\" /TR "),
        std::string::npos)
        << script;
    EXPECT_NE(script.find("--elevated-bridge --home " + settings::home_dir() + "\" /SC ONCE"),
              std::string::npos)
        << script;
    EXPECT_EQ(schtasks_log(), kQuery) << "the task is looked for afterwards";
    const std::string server = server_command().front();
    EXPECT_EQ(checked, (std::vector<std::string>{server, server.substr(0, server.rfind('/'))}));
}

TEST_F(AdminMode, EnableRefusesAndLeavesTheSettingAsItWas) {
    load(desktop(false, R"({"elevated": false})"));
    EXPECT_EQ(enable(), kNotAnAdministrator);
    load(desktop(false, R"({"elevated": false, "elevation_type": 3})"));
    writable = true;
    EXPECT_EQ(enable(), kInstallWritable);
    EXPECT_TRUE(powershell.calls.empty()) << "no prompt for an install others may change";
    writable = false;
    powershell.answer.exit_code = 1223;
    EXPECT_EQ(enable(), kUacRefused);
    powershell.answer.exit_code = 0;
    set_schtasks_code(1);
    EXPECT_EQ(enable(), kTaskMissing);
    EXPECT_FALSE(admin_mode());
    powershell.answer.started = false;
    EXPECT_THROW(enable(), ElevationError);
    powershell.answer.started = true;
    powershell.answer.timed_out = true;
    EXPECT_THROW(enable(), ElevationError);
    EXPECT_FALSE(admin_mode());
}

TEST_F(AdminMode, DisableClearsTheSettingFirstAndPromptsOnlyForATaskThatExists) {
    set_admin_mode(true);
    set_schtasks_code(1);
    EXPECT_EQ(disable(), "");
    EXPECT_FALSE(admin_mode());
    EXPECT_TRUE(powershell.calls.empty());

    set_admin_mode(true);
    set_schtasks_code(0);
    powershell.answer.exit_code = 1223;
    EXPECT_EQ(disable(), kDeleteRefused);
    EXPECT_FALSE(admin_mode());
    ASSERT_EQ(powershell.calls.size(), 1u);
    EXPECT_NE(script_of(powershell, 0)
                  .find("-ArgumentList '/Delete /TN \"Halvenor Deskbridge - quyen quan tri\" /F'"),
              std::string::npos);
    powershell.answer.exit_code = 0;
    EXPECT_EQ(disable(), "");
}

}  // namespace
}  // namespace hdb::elevation
