// The Antigravity application: its executable and the detached script,
// compared as text.
#include "antigravity_config/antigravity_config.h"

#include "ai_clients/script.h"
#include "ai_clients_testing/client_profile.h"
#include "apps/powershell.h"
#include "platform/paths.h"
#include "platform_testing/replacement.h"

namespace hdb::antigravity_config {
namespace {

constexpr std::string_view kProcesses =
    "Get-Process -Name 'Antigravity*' -EA SilentlyContinue | ? { $_.Name -notmatch 'cli|helper' }";

class AntigravityApp : public ai_clients::test::ClientProfile {
  protected:
    std::string programs(std::string_view folder, std::string_view name) const {
        return platform::join_path(local, {"Programs", folder, name});
    }
    std::vector<std::string> queries;
    bool powershell = true;
    std::string start_menu;

  private:
    platform::testing::ScopedReplacement<apps::PowerShellRunner> runner_{
        apps::powershell_runner(), [this](const std::vector<std::string>& arguments, double) {
            queries.push_back(arguments.back());
            platform::RunResult done;
            done.started = powershell;
            done.out = start_menu;
            return done;
        }};
    platform::testing::ScopedReplacement<ai_clients::DetachedStarter> starter_{
        ai_clients::detached_starter(), [](const std::vector<std::string>&) { return true; }};
};

TEST_F(AntigravityApp, TheExecutableInItsInstallFolders) {
    EXPECT_EQ(win_exe(), std::nullopt);
    write(programs("Antigravity", "Antigravity Uninstaller.exe"), "x");
    EXPECT_EQ(win_exe(), std::nullopt);
    EXPECT_FALSE(app_installed());
    EXPECT_EQ(queries.back(),
              "(Get-StartApps | ? { $_.Name -like 'Antigravity*' } | select -First 1).AppID");
    powershell = false;
    EXPECT_TRUE(app_installed());  // cannot tell: installed
    write(programs("Antigravity IDE", "Antigravity IDE.exe"), "x");
    EXPECT_EQ(win_exe(), programs("Antigravity IDE", "Antigravity IDE.exe"));
    write(programs("Antigravity", "antigravity-beta.exe"), "x");
    write(programs("Antigravity", "Antigravity-Alpha.exe"), "x");
    EXPECT_EQ(win_exe(), programs("Antigravity", "Antigravity-Alpha.exe"));
    write(programs("Antigravity", "Antigravity.exe"), "x");
    EXPECT_EQ(win_exe(), programs("Antigravity", "Antigravity.exe"));
    EXPECT_TRUE(app_installed());
}

TEST_F(AntigravityApp, TheScriptLineByLine) {
    const std::string processes(kProcesses);
    const std::string head =
        "$ErrorActionPreference = 'SilentlyContinue'\n"
        "function Test-Ag { [bool](" +
        processes +
        ") }\n"
        "function Start-Ag {\n";
    const std::string tail = "}\n";
    const std::string wait =
        "Start-Ag\n"
        "for ($i = 0; $i -lt 40 -and -not (Test-Ag); $i++) { Start-Sleep -Milliseconds 500 }\n"
        "if (-not (Test-Ag)) { Start-Ag }";
    const std::string by_start_menu =
        "  $id = (Get-StartApps | ? { $_.Name -like 'Antigravity*' } | select -First 1).AppID\n"
        "  if ($id) { Start-Process explorer.exe \"shell:AppsFolder\\$id\" }\n";
    EXPECT_EQ(restart_script(false, std::nullopt, {}), head + by_start_menu + tail + wait);
    EXPECT_EQ(restart_script(true, 0u, {"C:\\p.exe"}),
              head + by_start_menu + tail + "$p = @(" + processes + ")\n" +
                  "$p | % { [void]$_.CloseMainWindow() }; Start-Sleep -Milliseconds 2000\n"
                  "$p | ? { -not $_.HasExited } | Stop-Process -Force\n"
                  "for ($i = 0; $i -lt 60 -and (Test-Ag); $i++) { Start-Sleep -Milliseconds 250 }\n"
                  "Start-Sleep -Milliseconds 800\n" +
                  wait);
    // A home folder with a quote in its name.
    local = platform::join_path(profile, {"O'Brien", "AppData", "Local"});
    platform::set_env("LOCALAPPDATA", local);
    const std::string program = programs("Antigravity", "Antigravity.exe");
    write(program, "x");
    std::string quoted;
    for (char c : program) {
        quoted += c;
        if (c == '\'') {
            quoted += c;
        }
    }
    EXPECT_EQ(restart_script(false, 31u, {"C:\\Hal'.exe"}),
              head + "  Start-Process '" + quoted + "'; return\n" + tail + wait +
                  "\nStart-Sleep -Seconds 2; if (-not (Get-Process -Id 31 -EA SilentlyContinue)) { "
                  "Start-Process 'C:\\Hal''.exe' }");
}

TEST_F(AntigravityApp, OpeningSaysWhatItDoes) {
    start_menu = "0";
    EXPECT_EQ(open_app(false, true),
              "Đang mở lại Antigravity, sẽ hiện ra sau vài giây. Bấm vào cuộc trò chuyện cũ ở danh "
              "sách bên trái để tiếp tục.");
    EXPECT_EQ(open_app(true), "Đang mở Antigravity, sẽ hiện ra sau vài giây.");
}

}  // namespace
}  // namespace hdb::antigravity_config
