#include <gtest/gtest.h>

#include <deque>

#include "gui/folder_picker.h"

namespace hdb::gui {
namespace {

using settings::FolderRule;

class FolderPickerTest : public ::testing::Test {
  protected:
    std::unique_ptr<FolderPicker> make(bool limit, std::vector<FolderRule> rules = {}) {
        settings::Settings s;
        s.limit_folders = limit;
        s.folder_rules = std::move(rules);
        return std::make_unique<FolderPicker>(
            s, [this] { return drives; },
            [this] {
                if (answers.empty()) {
                    return std::string();
                }
                std::string a = answers.front();
                answers.pop_front();
                return a;
            },
            [this] { ++changes; });
    }
    static std::vector<FolderRule> rules_of(const FolderPicker& picker) {
        std::vector<FolderRule> rules;
        for (const auto& row : picker.rows()) {
            rules.push_back({row.path, row.mode});
        }
        return rules;
    }
    static int id_of(const FolderPicker& picker, const std::string& path) {
        for (const auto& row : picker.rows()) {
            if (row.path == path) {
                return row.id;
            }
        }
        ADD_FAILURE() << "no row " << path;
        return 0;
    }

    std::vector<std::string> drives = {"C:\\", "D:\\"};
    std::deque<std::string> answers;
    int changes = 0;
};

TEST_F(FolderPickerTest, NoLimitTicksEveryDriveForChanges) {
    auto picker = make(false, {{"C:\\", "read"}, {"E:\\Work", "write"}});
    EXPECT_EQ(rules_of(*picker), (std::vector<FolderRule>{
                                     {"C:\\", "write"}, {"D:\\", "write"}, {"E:\\Work", "write"}}));
    for (const auto& row : picker->rows()) {
        EXPECT_TRUE(row.on);
        EXPECT_EQ(row.removable, row.path == "E:\\Work");
    }
    EXPECT_EQ(picker->info(), "Đang chọn: mọi ổ đĩa, xem và sửa (không giới hạn).");
    EXPECT_EQ(picker->value(),
              (FolderChoice{false, {{"C:\\", "write"}, {"D:\\", "write"}, {"E:\\Work", "write"}}}));
    EXPECT_EQ(changes, 0);
}

TEST_F(FolderPickerTest, NoLimitWithAViewOnlyFolderIsLimitedOnSave) {
    auto picker = make(false, {{"E:\\Docs", "read"}});
    EXPECT_EQ(picker->info(),
              "Đang chọn: C:\\ (Xem và sửa), D:\\ (Xem và sửa), E:\\Docs (Chỉ xem)");
    EXPECT_TRUE(picker->value().limit_folders);
}

TEST_F(FolderPickerTest, LimitWithoutRulesChoosesNothing) {
    auto picker = make(true);
    for (const auto& row : picker->rows()) {
        EXPECT_FALSE(row.on);
        EXPECT_EQ(row.mode, "read");
    }
    EXPECT_EQ(picker->info(),
              "Đang chọn: không ổ đĩa / thư mục nào (Claude không mở được thư mục nào).");
    EXPECT_EQ(picker->value(), (FolderChoice{true, {}}));
}

TEST_F(FolderPickerTest, ASavedDriveRuleShowsOnItsDriveLine) {
    for (const char* saved : {"c:", "C:/", "c:\\", "  \"C:\\\"  "}) {
        auto picker = make(true, {{saved, "write"}});
        ASSERT_EQ(picker->rows().size(), 2u) << saved;
        EXPECT_EQ(picker->rows()[0].path, "C:\\");
        EXPECT_TRUE(picker->rows()[0].on);
        EXPECT_EQ(picker->rows()[0].mode, "write");
        EXPECT_EQ(picker->value().rules, (std::vector<FolderRule>{{"C:\\", "write"}}));
    }
}

TEST_F(FolderPickerTest, RulesOfOnePathMergeAtTheEarlierPlace) {
    auto picker = make(true, {{"E:\\Data", "read"}, {"F:\\X", "read"}, {"e:/data/", "write"}});
    EXPECT_EQ(rules_of(*picker),
              (std::vector<FolderRule>{
                  {"C:\\", "read"}, {"D:\\", "read"}, {"e:/data/", "write"}, {"F:\\X", "read"}}));
}

TEST_F(FolderPickerTest, WhenTheLimitIsOff) {
    auto picker = make(true, {{"E:\\Data", "write"}});
    picker->set_all(true);  // every line on "Chỉ xem" but the folder
    FolderChoice v = picker->value();
    EXPECT_TRUE(v.limit_folders);
    EXPECT_EQ(v.rules.size(), 3u);
    picker->set_mode(id_of(*picker, "C:\\"), "write");
    picker->set_mode(id_of(*picker, "D:\\"), "write");
    EXPECT_FALSE(picker->value().limit_folders);  // a further folder on "Xem và sửa" is fine
    picker->set_mode(id_of(*picker, "E:\\Data"), "read");
    EXPECT_TRUE(picker->value().limit_folders);
    EXPECT_EQ(picker->info(),
              "Đang chọn: C:\\ (Xem và sửa), D:\\ (Xem và sửa), E:\\Data (Chỉ xem)");
    picker->toggle(id_of(*picker, "E:\\Data"));
    EXPECT_FALSE(picker->value().limit_folders);
    EXPECT_EQ(picker->info(), "Đang chọn: mọi ổ đĩa, xem và sửa (không giới hạn).");
    // A drive that came later has no line, but counts.
    drives.push_back("G:\\");
    EXPECT_TRUE(picker->value().limit_folders);
    EXPECT_EQ(changes, 5);
}

TEST_F(FolderPickerTest, AddingFolders) {
    auto picker = make(true, {{"E:\\Data", "write"}});
    answers = {"", "e:/DATA", "d:", "D:/Data/Sub", "D:\\Data"};
    picker->add_folder();  // cancelled
    picker->add_folder();  // already listed, written another way
    picker->add_folder();  // a drive with a line, unticked
    EXPECT_EQ(picker->rows().size(), 3u);
    EXPECT_EQ(changes, 0);
    picker->add_folder();
    picker->add_folder();  // inside a listed drive: a line of its own
    EXPECT_EQ(rules_of(*picker), (std::vector<FolderRule>{{"C:\\", "read"},
                                                          {"D:\\", "read"},
                                                          {"E:\\Data", "write"},
                                                          {"D:\\Data\\Sub", "read"},
                                                          {"D:\\Data", "read"}}));
    EXPECT_TRUE(picker->rows().back().on);
    EXPECT_TRUE(picker->rows().back().removable);
    EXPECT_EQ(changes, 2);

    // Removing, then adding: the new line goes last.
    picker->remove(id_of(*picker, "E:\\Data"));
    picker->remove(id_of(*picker, "C:\\"));  // drive lines stay
    answers = {"F:\\New"};
    picker->add_folder();
    EXPECT_EQ(rules_of(*picker), (std::vector<FolderRule>{{"C:\\", "read"},
                                                          {"D:\\", "read"},
                                                          {"D:\\Data\\Sub", "read"},
                                                          {"D:\\Data", "read"},
                                                          {"F:\\New", "read"}}));
    EXPECT_EQ(changes, 4);
}

TEST_F(FolderPickerTest, DriveRootsAreUpperCaseRootsInOrder) {
    for (const auto& root : default_roots()) {
        ASSERT_EQ(root.size(), 3u);
        EXPECT_TRUE(root[0] >= 'A' && root[0] <= 'Z');
        EXPECT_EQ(root.substr(1), ":\\");
    }
}

}  // namespace
}  // namespace hdb::gui
