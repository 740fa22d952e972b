#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform_testing/temp_folder.h"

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

// A name joined onto a folder written in Windows' form keeps that form on
// every build, and a drive alone takes the name as its current folder does.
TEST(PathSpelling, JoinsANameInTheFoldersOwnForm) {
    EXPECT_EQ(join_name("C:\\Users", "an", '\\'), "C:\\Users\\an");
    EXPECT_EQ(join_name("C:/Users", "an", '/'), "C:/Users/an");
    EXPECT_EQ(join_name("C:\\", "an", '\\'), "C:\\an");
    EXPECT_EQ(join_name("C:", "an", '\\'), "C:an");
    EXPECT_EQ(join_name("", "an", '\\'), "an");
    EXPECT_TRUE(is_path_separator('/') && is_path_separator('\\'));
    EXPECT_FALSE(is_path_separator(':'));
}

// Relative paths name what they name in the working folder, and "." and ".."
// go by their names even below a folder that does not exist, as Windows
// reads them: a check judging "." or "nosub/../a.png" must see the folder or
// the file it really is.
TEST(ResolvedPath, ReadsRelativePathsAndDotsAsTheSystemDoes) {
    const testing::TempFolder scratch;
    ASSERT_TRUE(create_directories(scratch.file("sub")));
    ASSERT_TRUE(write_file(scratch.file("a.png"), "x"));
    const auto here = resolved_path(scratch.path());
    const auto file = resolved_path(scratch.file("a.png"));
    ASSERT_TRUE(here && file);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(testing::TempFolder::native(scratch.file("sub")));
    const struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"..", *here},
        {"./../a.png", *file},
        {"nosub/../../a.png", *file},
        {scratch.file("nosub/../a.png"), *file},
        {scratch.file("nosub/deeper/../../a.png"), *file},
        {scratch.file("sub/./../a.png"), *file},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolved_path(c.path), c.expected) << c.path;
    }
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace hdb::platform
