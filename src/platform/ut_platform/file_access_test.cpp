#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/file_access.h"
#include "platform/files.h"
#include "platform_testing/temp_folder.h"

namespace hdb::platform {
namespace {

using testing::TempFolder;

TEST(FileAccess, OnlyAPlainFileOfOurOwnCounts) {
    const TempFolder folder;
    const std::string file = folder.file("admin-bridge.json");
    ASSERT_TRUE(write_file(file, "{}"));
    EXPECT_TRUE(is_own_plain_file(file));
    EXPECT_FALSE(is_own_plain_file(folder.path())) << "a folder";
    EXPECT_FALSE(is_own_plain_file(folder.file("missing.json")));
    // A link to the file: what it points to may change behind our back.
    const std::string link = folder.file("link.json");
    std::error_code link_error;
    std::filesystem::create_symlink(TempFolder::native(file), TempFolder::native(link), link_error);
    if (!link_error) {
        EXPECT_FALSE(is_own_plain_file(link));
    }
    // A second name for the file: it may be somebody else's file seen
    // through our folder.
    const std::string second = folder.file("second.json");
    std::error_code error;
    std::filesystem::create_hard_link(TempFolder::native(file), TempFolder::native(second), error);
    if (!error) {
        EXPECT_FALSE(is_own_plain_file(file));
        EXPECT_FALSE(is_own_plain_file(second));
    }
}

TEST(FileAccess, WhatOthersMayChangeIsNotAdministratorsOnly) {
    const TempFolder folder;
    const std::string file = folder.file("HalvenorDeskbridge-Server.exe");
    ASSERT_TRUE(write_file(file, "MZ"));
#ifdef _WIN32
    // This user created them and may change them.
    EXPECT_TRUE(writable_by_non_admins(file));
    EXPECT_TRUE(writable_by_non_admins(folder.path()));
#else
    using std::filesystem::perms;
    const auto native = TempFolder::native(file);
    std::filesystem::permissions(
        native, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(writable_by_non_admins(file), ::geteuid() != 0) << "only its owner may write it";
    std::filesystem::permissions(native, perms::others_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(writable_by_non_admins(file)) << "anyone may write it";
#endif
    EXPECT_TRUE(writable_by_non_admins(folder.file("missing.exe"))) << "unknown counts as open";
}

}  // namespace
}  // namespace hdb::platform
