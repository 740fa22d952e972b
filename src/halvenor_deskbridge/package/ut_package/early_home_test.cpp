#include <gtest/gtest.h>

#include "package/package.h"
#include "platform/environment.h"
#include "settings/home.h"

namespace hdb::package {
namespace {

using Args = std::vector<std::string>;

class EarlyHome : public ::testing::Test {
  protected:
    void SetUp() override { platform::set_env("HDB_HOME", "before"); }
    void TearDown() override { platform::unset_env("HDB_HOME"); }
    std::optional<std::string> home() { return platform::get_env("HDB_HOME"); }
};

TEST_F(EarlyHome, TakesTheFolderAfterTheFirstHomeOfTheBridge) {
    early_home({"prog", "--elevated-bridge", "--home", "D:\\data", "--home", "E:\\x"});
    EXPECT_EQ(home(), "D:\\data");
    early_home({"prog", "--home", "", "--elevated-bridge"});
    EXPECT_EQ(home(), "");
}

TEST_F(EarlyHome, ChangesNothingOtherwise) {
    const Args cases[] = {
        {"prog", "--home", "D:\\data"},
        {"prog", "--elevated-bridge", "--home"},
        {"prog", "--elevated-bridge", "--home=D:\\data"},
        {"prog", "--Elevated-Bridge", "--home", "D:\\data"},
    };
    for (const auto& args : cases) {
        early_home(args);
        EXPECT_EQ(home(), "before") << args.back();
    }
    platform::unset_env("HDB_HOME");
    early_home({"prog", "--home", "D:\\data"});
    EXPECT_EQ(home(), std::nullopt);
}

// The hand-over is read by the settings module when it first fixes its
// folder, so the elevated copy works in the launcher's data folder.
TEST(EarlyHomeFirst, FixesTheDataFolderOfTheProcess) {
    const std::string folder = std::string(HDB_TEST_BINARY_DIR) + "/early-home-data";
    early_home({"prog", "--elevated-bridge", "--home", folder});
    EXPECT_EQ(settings::home_dir(), folder);
    platform::set_env("HDB_HOME", "elsewhere");
    EXPECT_EQ(settings::home_dir(), folder);
    platform::unset_env("HDB_HOME");
}

}  // namespace
}  // namespace hdb::package
