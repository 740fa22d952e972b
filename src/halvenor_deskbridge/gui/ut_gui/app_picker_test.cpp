#include <gtest/gtest.h>

#include "fakes.h"
#include "gui/app_picker.h"
#include "platform/clock.h"

namespace hdb::gui {
namespace {

using apps::AppEntry;

AppEntry app(const std::string& name, bool primary = true) {
    return AppEntry(name, "C:\\Start\\" + name + ".lnk", "menu Start", primary);
}

settings::Settings limits(bool on, std::vector<std::string> saved = {}) {
    settings::Settings s;
    s.limit_apps = on;
    s.allowed_apps = std::move(saved);
    return s;
}

class AppPickerTest : public ::testing::Test {
  protected:
    // The listing runs at once, on the test's thread; what it hands back
    // waits in the dispatcher until the test runs it.
    static void run_at_once(const char*, std::function<void()> work) { work(); }
    // A picker whose listing gives `listed` (or throws when `fails`).
    std::unique_ptr<AppPicker> make(const settings::Settings& s, std::vector<AppEntry> listed,
                                    bool fails = false) {
        auto picker = std::make_unique<AppPicker>(
            s, calls,
            [listed, fails] {
                if (fails) {
                    throw std::runtime_error("PowerShell không chạy");
                }
                return listed;
            },
            [this] { ++changes; }, run_at_once);
        picker->set_redraw([this] { ++redraws; });
        return picker;
    }
    // Waits for the listing's hand-over and runs it, as the window would
    // (for up to half a minute: the worker may start late on a busy machine).
    void arrive() {
        for (int i = 0; i < 6000; ++i) {
            auto posted = calls->take();
            if (!posted.empty()) {
                for (auto& p : posted) {
                    EXPECT_EQ(p.delay_ms, 0);
                    p.call();
                }
                return;
            }
            platform::real_clock().sleep(0.005);
        }
        FAIL() << "the listing never came back";
    }
    static std::vector<std::string> shown(const AppPicker& picker) {
        std::vector<std::string> names;
        for (const AppRow* row : picker.visible_rows()) {
            names.push_back(row->entry.name);
        }
        return names;
    }
    std::vector<AppEntry> twelve() {
        std::vector<AppEntry> all;
        for (int i = 0; i < 12; ++i) {
            all.push_back(app("App " + std::string(1, static_cast<char>('A' + i))));
        }
        return all;
    }

    std::shared_ptr<FakeDispatcher> calls = std::make_shared<FakeDispatcher>();
    int changes = 0;
    int redraws = 0;
};

TEST_F(AppPickerTest, BeforeTheListArrivesTheSavedNamesAreTheValue) {
    auto picker = make(limits(true, {"b", "A"}), {app("b")});
    EXPECT_TRUE(picker->loading());
    EXPECT_EQ(picker->info(), "Đang tìm các phần mềm trên máy...");
    EXPECT_EQ(picker->toggle_text(), std::string());
    EXPECT_EQ(picker->value(), (AppChoice{true, {"A", "b"}, {}}));
    arrive();
    EXPECT_FALSE(picker->loading());
    EXPECT_EQ(changes, 0);  // building never counts as a change
}

TEST_F(AppPickerTest, NothingFoundOrAFailedListingGivesNoRows) {
    for (const bool fails : {false, true}) {
        for (const bool limit : {true, false}) {
            auto picker = make(limits(limit), {}, fails);
            arrive();
            EXPECT_TRUE(picker->rows().empty());
            EXPECT_EQ(picker->toggle_text(), std::nullopt);
            EXPECT_EQ(picker->value(), (AppChoice{limit, {}, {}}));
            EXPECT_EQ(
                picker->info(),
                limit ? "Đang chọn: không phần mềm nào (Claude không thao tác được phần mềm nào)."
                      : "Đang chọn: tất cả phần mềm (0 phần mềm trên máy).");
        }
    }
}

TEST_F(AppPickerTest, SavedNamesMatchTheListingByMatchingKey) {
    auto picker = make(limits(true, {"ke toan", "Old Tool"}), {app("Kế Toán"), app("Zalo")});
    arrive();
    ASSERT_EQ(picker->rows().size(), 3u);
    EXPECT_EQ(shown(*picker), (std::vector<std::string>{"Kế Toán", "Old Tool", "Zalo"}));
    const AppChoice v = picker->value();
    EXPECT_EQ(v.names, (std::vector<std::string>{"Kế Toán", "Old Tool"}));
    // The name kept only for a saved choice has no program behind it.
    ASSERT_EQ(v.entries.size(), 1u);
    EXPECT_EQ(v.entries[0].name, "Kế Toán");
    EXPECT_EQ(picker->info(), "Đang chọn: 2/3 phần mềm.");
    const AppRow& kept = picker->rows()[1];
    EXPECT_EQ(kept.entry, AppEntry("Old Tool", "", "saved", true));
    EXPECT_EQ(avatar_initial(kept.entry.name), "O");

    picker->toggle("Old Tool");
    EXPECT_EQ(picker->value().names, (std::vector<std::string>{"Kế Toán"}));
    EXPECT_EQ(changes, 1);
}

TEST_F(AppPickerTest, OneRowPerMatchingKey) {
    // The later of two listed entries of one key wins; saved names of one
    // key that nothing listed matches make one row, named by the first.
    auto picker =
        make(limits(true, {"tool x", "Tool-X", "TOOL X"}),
             {AppEntry("Zalo", "a.lnk", "menu Start"), AppEntry("zalo", "b.lnk", "Desktop")});
    arrive();
    ASSERT_EQ(picker->rows().size(), 2u);
    EXPECT_EQ(picker->rows()[0].entry, AppEntry("TOOL X", "", "saved", true));
    EXPECT_TRUE(picker->rows()[0].ticked);
    EXPECT_EQ(picker->rows()[1].entry, AppEntry("zalo", "b.lnk", "Desktop"));
    EXPECT_FALSE(picker->rows()[1].ticked);
}

TEST_F(AppPickerTest, TheAllApplicationsModeFollowsTheTicks) {
    auto picker = make(limits(false), twelve());
    arrive();
    EXPECT_EQ(picker->info(), "Đang chọn: tất cả phần mềm (12 phần mềm trên máy).");
    for (const auto& row : picker->rows()) {
        EXPECT_TRUE(row.ticked);
    }
    picker->toggle("App C");
    EXPECT_EQ(picker->info(), "Đang chọn: 11/12 phần mềm.");
    AppChoice v = picker->value();
    EXPECT_TRUE(v.limit_apps);
    EXPECT_EQ(v.names.size(), 11u);
    EXPECT_EQ(v.entries.size(), 11u);
    picker->toggle("App C");  // the last unticked row, by hand
    EXPECT_FALSE(picker->value().limit_apps);
    EXPECT_EQ(changes, 2);
}

TEST_F(AppPickerTest, EverythingSavedStaysLimitedUntilTouched) {
    std::vector<std::string> all;
    for (const auto& entry : twelve()) {
        all.push_back(entry.name);
    }
    auto picker = make(limits(true, all), twelve());
    arrive();
    EXPECT_EQ(picker->info(), "Đang chọn: 12/12 phần mềm.");
    EXPECT_TRUE(picker->value().limit_apps);
    picker->toggle("App A");
    picker->toggle("App A");
    EXPECT_FALSE(picker->value().limit_apps);
}

TEST_F(AppPickerTest, ClearingWhileLoadingIsRemembered) {
    auto picker = make(limits(true, {"Zalo"}), {app("Zalo"), app("Word")});
    picker->select_none();
    EXPECT_EQ(picker->info(),
              "Đang chọn: không phần mềm nào (Claude không thao tác được phần mềm nào).");
    EXPECT_EQ(changes, 1);
    // Saved before the list is in: nothing is chosen any more.
    EXPECT_EQ(picker->value(), (AppChoice{true, {}, {}}));
    arrive();
    for (const auto& row : picker->rows()) {
        EXPECT_FALSE(row.ticked) << row.entry.name;
    }
    EXPECT_EQ(picker->info(),
              "Đang chọn: không phần mềm nào (Claude không thao tác được phần mềm nào).");
    EXPECT_EQ(picker->value(), (AppChoice{true, {}, {}}));
}

TEST_F(AppPickerTest, ChoosingAllWhileLoadingTicksEveryArrivingRow) {
    auto picker = make(limits(true, {"Zalo"}), {app("Zalo"), app("Word")});
    picker->select_none();
    picker->select_all();  // the later press wins
    EXPECT_EQ(picker->value(), (AppChoice{false, {"Zalo"}, {}}));
    arrive();
    for (const auto& row : picker->rows()) {
        EXPECT_TRUE(row.ticked);
    }
    EXPECT_EQ(picker->info(), "Đang chọn: tất cả phần mềm (2 phần mềm trên máy).");
    EXPECT_EQ(changes, 2);
}

TEST_F(AppPickerTest, SearchAndShowAll) {
    auto picker = make(limits(true), {app("Đồ họa"), app("Word"), app("Word SDK", false),
                                      app("Docs", false), app("Samples", false)});
    arrive();
    EXPECT_EQ(picker->toggle_text(), "Xem tất cả phần mềm (3 mục ẩn) ▾");
    struct Case {
        std::string query;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"do h", {"Đồ họa"}},     {"dohoa", {}}, {" .,-  ", {"Word", "Đồ họa"}}, {"WORD", {"Word"}},
        {"", {"Word", "Đồ họa"}},
    };
    for (const auto& c : cases) {
        picker->set_search(c.query);
        EXPECT_EQ(shown(*picker), c.rows) << c.query;
    }
    // A secondary row that matches stays hidden until "show all".
    picker->set_search("sdk");
    EXPECT_TRUE(shown(*picker).empty());
    EXPECT_EQ(picker->toggle_text(), "Xem tất cả phần mềm (3 mục ẩn) ▾");
    picker->toggle_show_all();
    EXPECT_EQ(picker->toggle_text(), "Chỉ hiện app chính ▴");
    EXPECT_EQ(shown(*picker), (std::vector<std::string>{"Word SDK"}));
    EXPECT_EQ(changes, 0);  // neither the search nor the toggle is a change

    // Choosing all ticks the rows that search or the secondary rule hide.
    picker->toggle_show_all();
    picker->set_search("word");
    picker->select_all();
    for (const auto& row : picker->rows()) {
        EXPECT_TRUE(row.ticked) << row.entry.name;
    }
    EXPECT_EQ(picker->value().names.size(), 5u);
}

TEST_F(AppPickerTest, RowsShowInCodePointOrderAndValueInKeyOrder) {
    auto picker =
        make(limits(true, {"Zeta", "alpha", "Ábc"}), {app("Zeta"), app("alpha"), app("Ábc")});
    arrive();
    EXPECT_EQ(shown(*picker), (std::vector<std::string>{"Zeta", "alpha", "Ábc"}));
    EXPECT_EQ(picker->value().names, (std::vector<std::string>{"Ábc", "alpha", "Zeta"}));
}

TEST_F(AppPickerTest, Avatars) {
    struct Case {
        std::string name;
        std::string letter;
    };
    const Case cases[] = {
        {"abc", "A"},    {"(beta) app", "B"}, {"3D View", "3"}, {"-- ..", "•"}, {"", "•"},
        {"đồ họa", "Đ"}, {"ßeta", "SS"},      {"ǆungla", "Ǆ"},  {"ǅ", "Ǆ"},     {"ứng dụng", "Ứ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(avatar_initial(c.name), c.letter) << c.name;
    }
    EXPECT_EQ(avatar_colour("abc"), 0xFF7452u);  // 294 % 8 == 6
    EXPECT_EQ(avatar_colour(""), 0x5B8DEFu);
    // Code points, not bytes: "é" is 233.
    EXPECT_EQ(avatar_colour("é"), kAvatarColours[233 % 8]);
}

TEST_F(AppPickerTest, ACardGoneBeforeItsListDropsIt) {
    auto picker = make(limits(true), {app("Word")});
    std::vector<Posted> posted;
    for (int i = 0; i < 4000 && posted.empty(); ++i) {
        posted = calls->take();
        platform::real_clock().sleep(0.005);
    }
    ASSERT_FALSE(posted.empty());
    picker.reset();
    for (auto& p : posted) {
        p.call();  // runs into nothing
    }
    EXPECT_EQ(redraws, 0);
}

}  // namespace
}  // namespace hdb::gui
