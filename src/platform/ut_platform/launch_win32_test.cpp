// The command search and the start through the command interpreter, on
// Windows' own file system rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/launch.h"
#include "platform/processes.h"
#include "platform_testing/environment.h"

namespace hdb::platform {
namespace {

namespace fs = std::filesystem;

class CommandSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("hdb-launch-test-" + std::to_string(current_pid()));
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "here");
        for (const char* name :
             {"bin/hdbtool.bat", "bin/hdbtool.cmd", "bin/hdbonly.exe", "here/hdbplanted.exe"}) {
            write_file((root_ / name).string(), "");
        }
        saved_folder_ = fs::current_path();
        set_env("PATH", bin() + ";here;;.");
        set_env("PATHEXT", ".COM;.EXE;.BAT;.CMD");
        fs::current_path(root_ / "here");
    }
    void TearDown() override {
        fs::current_path(saved_folder_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string bin() const { return (root_ / "bin").string(); }

    fs::path root_;
    fs::path saved_folder_;
    // Put back when the test ends; SetUp sets them.
    const testing::ScopedEnvironment search_{{"PATH", std::nullopt}, {"PATHEXT", std::nullopt}};
};

TEST_F(CommandSearch, FindsByPathAndPathExtButNeverInTheCurrentFolder) {
    EXPECT_EQ(find_command("hdbtool"), bin() + "\\hdbtool.bat") << "PATHEXT order";
    EXPECT_EQ(find_command("hdbtool.cmd"), bin() + "\\hdbtool.cmd");
    EXPECT_EQ(find_command("hdbonly"), bin() + "\\hdbonly.exe");
    EXPECT_EQ(find_command(bin() + "\\hdbonly"), bin() + "\\hdbonly.exe");
    EXPECT_EQ(find_command("hdbplanted"), std::nullopt) << "the current folder is not searched";
    EXPECT_EQ(find_command(".\\hdbplanted"), ".\\hdbplanted.exe") << "unless the name says so";
    EXPECT_EQ(find_command("bin"), std::nullopt) << "a folder is no program";
    EXPECT_EQ(find_command(""), std::nullopt);
}

TEST(StartTargets, TheInterpreterTakesOnlyPlainTargets) {
    for (const char* target :
         {"C:\\Program Files\\App\\app.exe", "notepad", "C:\\Tài liệu\\a (1).txt"}) {
        EXPECT_TRUE(is_safe_start_target(target)) << target;
    }
    for (const char* target :
         {"a\"b", "%PATH%", "a^b", "a&b", "a|b", "a<b", "a>b", "a!b", "a\nb", "a\tb"}) {
        EXPECT_FALSE(is_safe_start_target(target)) << target;
        EXPECT_FALSE(launch(LaunchWay::CommandStart, target, "").started) << target;
    }
}

}  // namespace
}  // namespace hdb::platform
