// A path written another way gains nothing: namespace prefixes, drive-
// relative paths, links and short names are judged by what they name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "folders/folders.h"
#include "platform/files.h"
#include "platform/folders.h"
#ifdef _WIN32
#include <windows.h>
#endif

namespace hdb::folders {
namespace {

const std::vector<FolderRule> kWork = {{"C:\\Work", "write"}};

TEST(WrittenAnotherWay, NamespacePrefixesAreOutsideEveryRule) {
    for (const char* p : {"\\\\?\\C:\\Work\\a.txt", "\\??\\C:\\Work\\a.txt", "//?/C:/Work/a.txt",
                          "\\\\.\\C:\\Work\\a.txt", "\\\\?\\UNC\\server\\share"}) {
        EXPECT_EQ(mode_for(p, kWork), std::nullopt) << p;
        EXPECT_EQ(mode_for(p, {{p, "write"}}), std::nullopt)
            << "a rule in that form grants nothing";
    }
    EXPECT_EQ(mode_for("C:\\Work\\a.txt", kWork), kWrite);
}

// A scratch folder with a changeable part and a view-only part inside it.
class Scratch : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = platform::known_folder(platform::Folder::Temp).value_or(".") + "/hdb-folders-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(std::filesystem::u8path(root_));
        ASSERT_TRUE(platform::create_directories(root_ + "/Data/SecretArchive"));
        ASSERT_TRUE(platform::create_directories(root_ + "/Elsewhere"));
        rules_ = {{root_ + "/Data", "write"}, {root_ + "/Data/SecretArchive", "read"}};
    }
    void TearDown() override { std::filesystem::remove_all(std::filesystem::u8path(root_)); }
    std::string root_;
    std::vector<FolderRule> rules_;
};

TEST_F(Scratch, ALinkInsideAnAllowedFolderIsJudgedByItsTarget) {
    std::error_code failed;
    std::filesystem::create_directory_symlink(std::filesystem::u8path(root_ + "/Elsewhere"),
                                              std::filesystem::u8path(root_ + "/Data/link"),
                                              failed);
    if (failed) {
        GTEST_SKIP() << "no symbolic links here: " << failed.message();
    }
    EXPECT_EQ(mode_for(root_ + "/Data/link/a.txt", rules_), std::nullopt);
    EXPECT_EQ(mode_for(root_ + "/Data/plain/a.txt", rules_), kWrite);
    std::filesystem::create_directory_symlink(
        std::filesystem::u8path(root_ + "/Data/SecretArchive"),
        std::filesystem::u8path(root_ + "/Data/alias"), failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(mode_for(root_ + "/Data/alias/a.txt", rules_), kRead) << "view-only by another name";
}

#ifdef _WIN32
TEST_F(Scratch, ShortNamesAndTrailingDotsNameTheFolderTheyAre) {
    const std::string secret = root_ + "\\Data\\SecretArchive";
    wchar_t shortened[MAX_PATH] = {};
    const std::wstring wide(secret.begin(), secret.end());
    const DWORD n = GetShortPathNameW(wide.c_str(), shortened, MAX_PATH);
    const std::wstring short_form(shortened, n < MAX_PATH ? n : 0);
    const std::wstring last = short_form.substr(short_form.find_last_of(L'\\') + 1);
    if (!last.empty() && last != L"SecretArchive") {
        // Only the view-only folder's own name shortened: under the
        // changeable rule as written, view-only in truth.
        EXPECT_EQ(mode_for(root_ + "\\Data\\" + std::string(last.begin(), last.end()) + "\\a.txt",
                           rules_),
                  kRead);
    }
    EXPECT_EQ(mode_for(secret + ".\\a.txt", rules_), kRead);
    EXPECT_EQ(mode_for(secret + " \\a.txt", rules_), kRead);
}
#endif

TEST(WrittenAnotherWay, ADriveRelativePathIsOutsideEveryRule) {
    EXPECT_EQ(mode_for("C:Work\\a.txt", {{"C:\\", "write"}, {"C:\\Work", "write"}}), std::nullopt);
    EXPECT_EQ(mode_for("C:", {{"C:\\", "write"}}), kWrite) << "a bare drive is its root";
}

}  // namespace
}  // namespace hdb::folders
