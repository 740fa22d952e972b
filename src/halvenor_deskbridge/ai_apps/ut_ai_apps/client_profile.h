#pragma once
// A user profile of one's own for each test: a temporary folder with the
// roaming and local application-data folders, a Codex home and the
// program's data folder inside, named by the environment as Windows names
// them; the whole folder goes when the test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "ai_apps/client_files.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "settings/home.h"
#include "temp_folder.h"

namespace hdb::ai_apps::test {

// The data folder is fixed for the process when first asked, so it lies in
// one folder per test program, emptied with the profile.
inline const std::string& process_root() {
    static const std::string root = [] {
        const std::string path =
            platform::known_folder(platform::Folder::Temp).value_or(".") + "/hdb-clients-" +
            std::to_string(platform::current_pid());
        platform::set_env("HDB_HOME", ai_apps::join_path(path, {"data"}));
        return path;
    }();
    return root;
}

// Unsets the variables and sets them back as they were when the test ends.
class SavedEnvironment {
  public:
    explicit SavedEnvironment(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            saved_.emplace_back(name, platform::get_env(name));
            platform::unset_env(name);
        }
    }
    ~SavedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                platform::set_env(name, *value);
            } else {
                platform::unset_env(name);
            }
        }
    }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class ClientProfile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(settings::home_dir(), join_path(process_root(), {"data"}));
        profile = join_path(process_root(), {"profile"});
        roaming = join_path(profile, {"AppData", "Roaming"});
        local = join_path(profile, {"AppData", "Local"});
        platform::set_env("USERPROFILE", profile);
        platform::set_env("APPDATA", roaming);
        platform::set_env("LOCALAPPDATA", local);
        platform::unset_env("CODEX_HOME");
        platform::unset_env("HDB_AI_APPS");
        platform::create_directories(profile);
    }
    void TearDown() override {
        file_writer() = platform::overwrite_file;
        std::error_code ignored;
        std::filesystem::remove_all(platform::test::TempFolder::native(process_root()), ignored);
    }

    static std::string read(const std::string& path) { return platform::read_file(path).bytes; }
    static void write(const std::string& path, std::string_view bytes) {
        ASSERT_TRUE(platform::create_directories(parent_folder(path)));
        ASSERT_TRUE(platform::write_file(path, bytes));
    }

    std::string profile, roaming, local;
};

}  // namespace hdb::ai_apps::test
