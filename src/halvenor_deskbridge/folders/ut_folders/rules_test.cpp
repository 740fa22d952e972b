#include <gtest/gtest.h>

#include "folders/folders.h"
#include "platform_testing/environment.h"

namespace hdb::folders {
namespace {

using platform::testing::ScopedEnvironment;

using Rules = std::vector<FolderRule>;
using Mode = std::optional<std::string_view>;

struct Case {
    const char* path;
    Mode mode;
};

void expect_modes(const Rules& rules, std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(mode_for(c.path, rules), c.mode) << c.path;
    }
}

TEST(ModeFor, TheLongestCoveringRootWins) {
    expect_modes({{"C:\\Users\\An", "read"}, {"C:\\Users\\An\\Documents", "write"}},
                 {
                     {"C:\\Users\\An\\Documents\\a.docx", kWrite},
                     {"c:/users/an/documents", kWrite},
                     {"C:\\Users\\An\\Documents2\\a.docx", kRead},
                     {"C:\\Users\\An", kRead},
                     {"C:\\Users\\Anna", std::nullopt},
                     {"E:\\x", std::nullopt},
                     {"C:\\Users\\An\\Documents\\..\\..\\Bob", std::nullopt},
                 });
}

TEST(ModeFor, EqualRootsGoToTheRuleListedFirst) {
    expect_modes({{"c:/users/an/documents", "write"}, {"C:\\Users\\An\\Documents\\", "read"}},
                 {{"C:\\Users\\An\\Documents\\x.txt", kWrite}});
    expect_modes({{"C:\\Users\\An\\Documents\\", "read"}, {"c:/users/an/documents", "write"}},
                 {{"C:\\Users\\An\\Documents\\x.txt", kRead}});
}

TEST(ModeFor, ADriveCoversEverythingOnIt) {
    expect_modes({{"D:", "write"}},
                 {{"d:\\a\\b", kWrite}, {"D:", kWrite}, {"E:\\a", std::nullopt}});
}

TEST(ModeFor, OnlyExactlyWriteGivesWrite) {
    expect_modes({{"C:\\a", "Write"}}, {{"C:\\a\\x", kRead}});
    expect_modes({{"C:\\a", ""}}, {{"C:\\a\\x", kRead}});
}

TEST(ModeFor, ABlankRuleCoversNothing) {
    expect_modes({{"", "write"}, {"  ", "write"}, {"\"\"", "write"}},
                 {{"", std::nullopt}, {".", std::nullopt}, {"C:\\x", std::nullopt}});
}

TEST(ModeFor, PosixRootsUseForwardSlashes) {
    const ScopedEnvironment env({{"USERPROFILE", "C:\\Users\\An"}, {"USERNAME", "An"}});
    expect_modes({{"C:\\Users\\An\\Documents", "write"}},
                 {{"~\\Documents\\a.txt", kWrite}, {"~/Documents/a.txt", std::nullopt}});
    expect_modes({{"/Users/an/", "write"}},
                 {{"/Users/An/x", kWrite}, {"/Users/anna", std::nullopt}});
    expect_modes({{"/", "read"}}, {{"/etc/x", kRead}});
}

TEST(Describe, QuotesEachRuleAsStored) {
    EXPECT_EQ(describe({}), "không có");
    EXPECT_EQ(describe({{"D:\\Data", ""}}), "D:\\Data (Chỉ xem)");
    EXPECT_EQ(describe({{" C:/a ", "write"}, {"D:\\b", "read"}, {"E:", "Write"}}),
              " C:/a  (Xem và sửa), D:\\b (Chỉ xem), E: (Chỉ xem)");
}

}  // namespace
}  // namespace hdb::folders
