#pragma once
// The tray tests work in a data folder of their own, emptied before each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "settings/home.h"

namespace hdb::tray {

class TrayHome : public ::testing::Test {
  protected:
    static const std::string& home() {
        static const std::string path = [] {
            const std::string folder = std::string(HDB_TEST_BINARY_DIR) + "/ut_tray_home";
            platform::set_env("HDB_HOME", folder);
            return folder;
        }();
        return path;
    }
    void SetUp() override {
        ASSERT_EQ(settings::home_dir(), home());
        std::filesystem::remove_all(std::filesystem::u8path(home()));
    }
    void TearDown() override { std::filesystem::remove_all(std::filesystem::u8path(home())); }
};

}  // namespace hdb::tray
