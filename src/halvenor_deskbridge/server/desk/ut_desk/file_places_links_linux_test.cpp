// The checks follow links: a path written inside a harmless folder that
// leads into a system folder is judged by where it leads.
#include <gtest/gtest.h>
#include <filesystem>

#include "desk/file_places.h"
#include "platform_testing/environment.h"
#include "platform_testing/temp_folder.h"

namespace hdb::server {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnvironment;

class LinkedPlaces : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* dir : {"win", "temp", "home/Documents", "data"}) {
            fs::create_directories(root_ / dir);
        }
        fs::create_directory_symlink(root_ / "win", root_ / "temp" / "to-win");
        fs::create_directory_symlink(root_ / "win", root_ / "home" / "Documents" / "to-win");
        fs::create_directory_symlink(root_ / "temp", root_ / "data" / "to-temp");
        fs::create_directory_symlink(root_ / "home" / "Documents", root_ / "data" / "to-docs");
        env_.emplace(std::initializer_list<std::pair<std::string, std::optional<std::string>>>{
            {"SystemRoot", (root_ / "win").string()},
            {"TMPDIR", (root_ / "temp").string()},
            {"USERPROFILE", (root_ / "home").string()},
        });
    }
    void TearDown() override { env_.reset(); }
    std::string at(const char* relative) const { return (root_ / relative).string(); }

    const platform::testing::TempFolder temp_;
    const fs::path root_{temp_.path()};
    std::optional<ScopedEnvironment> env_;
};

TEST_F(LinkedPlaces, JudgedByWhereThePathLeads) {
    EXPECT_FALSE(system_place(at("temp/a.png")));
    EXPECT_TRUE(system_place(at("temp/to-win/a.png")));
    EXPECT_TRUE(system_place(at("win/a.png")));
    EXPECT_FALSE(system_place(at("data/to-temp/a.png")));

    const settings::Settings s;
    EXPECT_TRUE(user_save_place(at("home/Documents/a.txt"), s));
    EXPECT_TRUE(user_save_place(at("data/to-docs/a.txt"), s));
    EXPECT_FALSE(user_save_place(at("home/Documents/to-win/a.txt"), s));
}

}  // namespace
}  // namespace hdb::server
