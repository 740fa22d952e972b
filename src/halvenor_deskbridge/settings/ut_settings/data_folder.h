#pragma once
// Every test program works in one data folder of its own under the build
// tree: the folder is fixed for the process the first time it is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "platform/files.h"
#include "settings/home.h"

namespace hdb::settings {

inline const std::string& test_home() {
    static const std::string home = [] {
        const std::string path = std::string(HDB_TEST_BINARY_DIR) + "/ut_settings_home";
        platform::set_env("HDB_HOME", path);
        return path;
    }();
    return home;
}

inline std::string read_bytes(const std::string& path) {
    return platform::read_file(path).bytes;
}

// Starts each test with an empty data folder and none of the environment
// defaults set.
class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(home_dir(), test_home());
        std::filesystem::remove_all(std::filesystem::u8path(test_home()));
        for (const char* name : {"HDB_CONFIRM", "HDB_ALLOWED_APPS", "HDB_MAX_WIDTH"}) {
            platform::unset_env(name);
        }
    }
    void write_settings(const std::string& bytes) {
        ensure_home();
        ASSERT_TRUE(platform::write_file(settings_file(), bytes));
    }
};

}  // namespace hdb::settings
