#pragma once
// The test program's own data folder under the build tree, emptied before
// each test. It is fixed the first time the settings module is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "platform/files.h"
#include "settings/home.h"

namespace hdb::server {

class TestHome : public ::testing::Test {
  protected:
    void SetUp() override {
        static const std::string home = [] {
            std::string path = std::string(HDB_TEST_BINARY_DIR) + "/ut_core_home";
            platform::set_env("HDB_HOME", path);
            return path;
        }();
        ASSERT_EQ(settings::home_dir(), home);
        std::filesystem::remove_all(std::filesystem::u8path(home));
        settings::ensure_home();
    }
    static std::string read(const std::string& path) { return platform::read_file(path).bytes; }
};

}  // namespace hdb::server
