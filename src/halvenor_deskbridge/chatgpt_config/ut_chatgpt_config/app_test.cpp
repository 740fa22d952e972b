// The ChatGPT or Codex application: where it is found and the detached
// script, compared as text.
#include "chatgpt_config/chatgpt_config.h"

#include <filesystem>

#include "ai_clients/script.h"
#include "ai_clients_testing/client_profile.h"
#include "apps/powershell.h"
#include "platform/files.h"
#include "platform_testing/environment.h"
#include "platform_testing/replacement.h"
#ifndef _WIN32
#include "platform/paths.h"
#include "sim/scene.h"
#endif

namespace hdb::chatgpt_config {
namespace {

// Puts a Codex command where the command search finds it: on the search
// path under Windows, in the simulated desktop's commands natively.
void add_codex_command(const std::string& folder) {
#ifdef _WIN32
    ASSERT_TRUE(platform::create_directories(folder));
    ASSERT_TRUE(platform::write_file(platform::join_path(folder, {"codex.cmd"}), "@echo off"));
    platform::set_env("PATH", folder);
#else
    sim::edit_scene([&](sim::Scene& s) { s.commands = {{"codex", folder + "/codex"}}; });
#endif
}

void remove_codex_command() {
#ifdef _WIN32
    platform::set_env("PATH", "");
#else
    sim::edit_scene([](sim::Scene& s) { s.commands.clear(); });
#endif
}

constexpr std::string_view kHead =
    "$ErrorActionPreference = 'SilentlyContinue'\n"
    "function Test-Gpt { [bool](Get-Process ChatGPT,Codex -EA SilentlyContinue) }\n"
    "function Start-GptApp {\n"
    "  $exe = Join-Path $env:LOCALAPPDATA 'Programs\\ChatGPT\\ChatGPT.exe'\n"
    "  if (Test-Path $exe) { Start-Process $exe; return }\n"
    "  foreach ($n in 'ChatGPT','Codex') {\n"
    "    $id = (Get-StartApps | ? { $_.Name -eq $n -and $_.AppID -notmatch "
    "'_crx_|^(Chrome|MSEdge|Brave|Opera|CocCoc)' } | select -First 1).AppID\n"
    "    if ($id) { Start-Process explorer.exe \"shell:AppsFolder\\$id\"; return }\n"
    "  }\n"
    "}\n";

constexpr std::string_view kClose =
    "$p = @(Get-Process ChatGPT,Codex)\n"
    "$p | % { [void]$_.CloseMainWindow() }; Start-Sleep -Milliseconds 1500\n"
    "$p | ? { -not $_.HasExited } | Stop-Process -Force\n"
    "for ($i = 0; $i -lt 60 -and (Test-Gpt); $i++) { Start-Sleep -Milliseconds 250 }\n"
    "Start-Sleep -Milliseconds 800\n";

constexpr std::string_view kWait =
    "for ($i = 0; $i -lt 40 -and -not (Test-Gpt); $i++) { Start-Sleep -Milliseconds 500 }\n"
    "if (-not (Test-Gpt)) { Start-GptApp }";

TEST(ChatGptScript, LineByLine) {
    const std::string head(kHead), close(kClose), wait(kWait);
    EXPECT_EQ(restart_script(false, true, std::nullopt, {}),
              head + close + "Start-GptApp\n" + wait);
    EXPECT_EQ(restart_script(true, false, 0u, {"C:\\x.exe"}),
              head +
                  "try { Start-Process 'codex://threads/new' -EA Stop } catch { Start-GptApp }\n" +
                  wait);
    EXPECT_EQ(restart_script(false, false, 99u, {"C:\\O'Neil\u201B\\HalvenorDeskbridge.exe"}),
              head + "Start-GptApp\n" + wait +
                  "\nStart-Sleep -Seconds 2; if (-not (Get-Process -Id 99 -EA SilentlyContinue)) { "
                  "Start-Process 'C:\\O''Neil\u201B\u201B\\HalvenorDeskbridge.exe' }");
}

class ChatGptApp : public ai_clients::test::ClientProfile {
  protected:
    void SetUp() override {
        ClientProfile::SetUp();
        platform::set_env("PATH", "");
        remove_codex_command();
        platform::set_env("CODEX_HOME", platform::join_path(profile, {"codex"}));
    }
    std::vector<std::string> queries;
    platform::testing::ScopedEnvironment path_{{"PATH", std::nullopt}, {"PATHEXT", std::nullopt}};

  private:
    platform::testing::ScopedReplacement<apps::PowerShellRunner> runner_{
        apps::powershell_runner(), [this](const std::vector<std::string>& arguments, double) {
            queries.push_back(arguments.back());
            platform::RunResult done;
            done.started = true;
            done.out = "0";
            return done;
        }};
    platform::testing::ScopedReplacement<ai_clients::DetachedStarter> starter_{
        ai_clients::detached_starter(), [](const std::vector<std::string>&) { return true; }};
};

TEST_F(ChatGptApp, FoundByProgramPackageCommandOrSignIn) {
    EXPECT_FALSE(app_installed());
    const std::string places[] = {
        platform::join_path(local, {"Programs", "ChatGPT", "ChatGPT.exe"}),
        platform::join_path(local, {"Packages", "OpenAI.ChatGPT-Desktop_2p2nqsd0c76g0", "x"}),
        platform::join_path(local, {"Packages", "openai.codex_1", "x"}),
        platform::join_path(profile, {"codex", "auth.json"}),
    };
    for (const std::string& place : places) {
        write(place, "x");
        EXPECT_TRUE(app_installed()) << place;
        std::filesystem::remove_all(
            platform::testing::TempFolder::native(platform::parent_folder(place)));
    }
    add_codex_command(platform::join_path(profile, {"bin"}));
    EXPECT_TRUE(app_installed());
    remove_codex_command();
    write(platform::join_path(local, {"Packages", "OpenAI.Whisper_1", "x"}), "x");
    EXPECT_FALSE(app_installed());
    EXPECT_TRUE(queries.empty());
}

TEST_F(ChatGptApp, OpeningSaysWhatItDoes) {
    EXPECT_EQ(open_app(false),
              "Đang mở ChatGPT (Codex), sẽ hiện ra sau vài giây. Bấm vào khung chat cũ ở danh sách "
              "bên trái để tiếp tục.");
    EXPECT_EQ(open_app(true), "Đang mở ChatGPT (Codex), sẽ hiện ra sau vài giây.");
    EXPECT_EQ(open_app(true, true), "Đang mở lại ChatGPT (Codex), sẽ hiện ra sau vài giây.");
    EXPECT_EQ(queries.size(), 3u);  // one WMI start each
}

}  // namespace
}  // namespace hdb::chatgpt_config
