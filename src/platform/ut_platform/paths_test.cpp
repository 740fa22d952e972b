#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace hdb::platform {
namespace {

TEST(PathSpelling, JoinsWithOneSeparatorAndFindsTheFolder) {
    const std::string s(1, kPathSeparator);
    EXPECT_EQ(join_path("C:\\Users\\an", {"AppData", "Local"}),
              "C:\\Users\\an" + s + "AppData" + s + "Local");
    EXPECT_EQ(join_path("C:\\Users\\", {"an"}), "C:\\Users\\an");  // no second separator
    EXPECT_EQ(join_path("/home/an/", {"x"}), "/home/an/x");
    EXPECT_EQ(join_path("", {"a", "b"}), "a" + s + "b");
    EXPECT_EQ(join_path("C:\\x", {}), "C:\\x");

    EXPECT_EQ(parent_folder("C:\\Users\\an/config.json"), "C:\\Users\\an");
    EXPECT_EQ(parent_folder("C:/Users\\an"), "C:/Users");
    EXPECT_EQ(parent_folder("config.json"), "");

    EXPECT_EQ(file_name("C:\\Program Files/App\\app.exe"), "app.exe");
    EXPECT_EQ(file_name("app.exe"), "app.exe");
    EXPECT_EQ(file_name("C:\\x\\"), "");
}

}  // namespace
}  // namespace hdb::platform
