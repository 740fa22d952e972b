#pragma once
// The data folder of a test program: a temporary folder of its own, named by
// HDB_HOME before the settings module fixes the data folder (the first time
// it is asked), and removed when the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/environment.h"
#include "platform_testing/temp_folder.h"
#include "settings/home.h"

namespace hdb::settings::testing {

inline const std::string& test_home() {
    static const platform::testing::TempFolder folder;
    static const bool named = platform::set_env("HDB_HOME", folder.path());
    (void)named;
    return folder.path();
}

// Removes the data folder and unsets the environment's defaults, as on a
// computer where the program never ran.
inline void empty_test_home() {
    std::error_code ignored;
    std::filesystem::remove_all(platform::testing::TempFolder::native(test_home()), ignored);
    for (const char* name : {"HDB_CONFIRM", "HDB_ALLOWED_APPS", "HDB_MAX_WIDTH"}) {
        platform::unset_env(name);
    }
}

// Each test starts with the test program's data folder, empty.
class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string& home = test_home();
        ASSERT_EQ(home_dir(), home);
        empty_test_home();
    }
};

}  // namespace hdb::settings::testing
