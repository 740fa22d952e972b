#include <gtest/gtest.h>

#include <vector>

#include "elevation/task.h"
#include "platform_testing/environment.h"
#include "settings/home.h"
#include "settings_testing/data_folder.h"

namespace hdb::elevation {
namespace {

TEST(TaskCommand, ArgumentsAreQuotedOnlyWhenTheyHoldASpaceOrAreEmpty) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Halvenor\\HalvenorDeskbridge-Server.exe",
         "C:\\Halvenor\\HalvenorDeskbridge-Server.exe"},
        {"C:\\Program Files\\Halvenor", "\"C:\\Program Files\\Halvenor\""},
        {"", "\"\""},
        {"a\tb", "a\tb"},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(quote_task_arg(argument), quoted) << argument;
    }
    EXPECT_EQ(task_command_text(
                  {"C:\\Program Files\\H\\S.exe", "--elevated-bridge", "--home", "D:\\my data"}),
              "\"C:\\Program Files\\H\\S.exe\" --elevated-bridge --home \"D:\\my data\"");
}

TEST(TaskCommand, TheDataFolderIsPassedOnlyWhenItIsNotTheDefault) {
    const std::string standard = "C:\\Users\\An\\.halvenor-deskbridge";
    EXPECT_TRUE(home_arg_for(standard, standard).empty());
    EXPECT_TRUE(home_arg_for("c:/users/an/.HALVENOR-DESKBRIDGE\\", standard).empty());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"D:\\data", "D:\\data"},
        {"D:\\my data\\", "D:\\my data"},
        {"D:\\data\\\\/", "D:\\data"},
        {"D:\\", "D:\\."},
    };
    for (const auto& [home, passed] : cases) {
        EXPECT_EQ(home_arg_for(home, standard), (std::vector<std::string>{"--home", passed}))
            << home;
    }
}

class TaskCommandHere : public settings::testing::DataFolder {};

TEST_F(TaskCommandHere, IsTheServerWithTheBridgeOptionAndTheTestsDataFolder) {
    const std::vector<std::string> server = server_command();
    ASSERT_EQ(server.size(), 1u);
    EXPECT_TRUE(server.front().ends_with("HalvenorDeskbridge-Server.exe")) << server.front();
    std::vector<std::string> expected = server;
    expected.insert(expected.end(), {"--elevated-bridge", "--home", settings::home_dir()});
    EXPECT_EQ(task_command(), expected);
}

TEST(TaskCreation, TheActionsQuotesAreEscapedForSchtasks) {
    EXPECT_EQ(create_task_arguments("\"C:\\Program Files\\H\\S.exe\" --elevated-bridge", "PC\\An"),
              "/Create /TN \"Halvenor Deskbridge - quyen quan tri\" /TR \"\\\"C:\\Program "
              "Files\\H\\S.exe\\\" --elevated-bridge\" /SC ONCE /ST 00:00 /RL HIGHEST /IT /RU "
              "\"PC\\An\" /F");
    EXPECT_EQ(delete_task_arguments(), "/Delete /TN \"Halvenor Deskbridge - quyen quan tri\" /F");
}

TEST(TaskCreation, TheAccountIsDomainAndUserWithoutALeadingBackslash) {
    {
        const platform::testing::ScopedEnvironment env{{"USERDOMAIN", "PC"}, {"USERNAME", "An"}};
        EXPECT_EQ(task_user(), "PC\\An");
    }
    {
        const platform::testing::ScopedEnvironment env{{"USERDOMAIN", ""}, {"USERNAME", "An"}};
        EXPECT_EQ(task_user(), "An");
    }
    {
        const platform::testing::ScopedEnvironment env{{"USERDOMAIN", std::nullopt},
                                                       {"USERNAME", std::nullopt}};
        EXPECT_EQ(task_user(), "");
    }
}

TEST(ElevatedRun, TextsStayPowerShellLiterals) {
    EXPECT_EQ(elevated_script("C:\\Windows\\System32\\schtasks.exe", "/Query"),
              "try { $p = Start-Process -FilePath 'C:\\Windows\\System32\\schtasks.exe' "
              "-ArgumentList '/Query' -Verb RunAs -WindowStyle Hidden -Wait -PassThru; exit "
              "$p.ExitCode } catch { exit 1223 }");
    // An apostrophe (or one of the quotation marks PowerShell reads as one)
    // in a path cannot end the literal and start code.
    const std::string script =
        elevated_script("C:\\x.exe", "/TR \"D:\\O'Brien\xe2\x80\x99s'; calc; '\"");
    EXPECT_NE(script.find("-ArgumentList '/TR \"D:\\O''Brien\xe2\x80\x99\xe2\x80\x99s''; calc; "
                          "''\"' -Verb"),
              std::string::npos)
        << script;
}

}  // namespace
}  // namespace hdb::elevation
