#pragma once
// A user profile of one's own for each test: a temporary folder with the
// roaming and local application-data folders and a Codex home, named by the
// environment as Windows names them, beside the test program's data folder
// (emptied before each test); the profile goes when the test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ai_clients/client_files.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform_testing/temp_folder.h"
#include "settings/home.h"
#include "settings_testing/data_folder.h"

namespace hdb::ai_clients::test {

class ClientProfile : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        profile = platform::join_path(root_.path(), {"profile"});
        roaming = platform::join_path(profile, {"AppData", "Roaming"});
        local = platform::join_path(profile, {"AppData", "Local"});
        platform::set_env("USERPROFILE", profile);
        platform::set_env("APPDATA", roaming);
        platform::set_env("LOCALAPPDATA", local);
        platform::unset_env("CODEX_HOME");
        platform::unset_env("HDB_AI_APPS");
        platform::create_directories(profile);
    }

    static std::string read(const std::string& path) { return platform::read_file(path).bytes; }
    static void write(const std::string& path, std::string_view bytes) {
        ASSERT_TRUE(platform::create_directories(platform::parent_folder(path)));
        ASSERT_TRUE(platform::write_file(path, bytes));
    }

    platform::testing::TempFolder root_;
    std::string profile, roaming, local;
};

}  // namespace hdb::ai_clients::test
