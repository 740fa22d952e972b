#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform_testing/links.h"
#include "tray/tray_menu.h"
#include "tray_home.h"

namespace hdb::tray {
namespace {

using Hint = TrayHome;

TEST(TrayMenu, StopItemShowsAndCarriesTheIntentOfTheMoment) {
    const auto running = tray_menu(false);
    ASSERT_EQ(running.size(), 4u);
    EXPECT_EQ(running[0].label, "Mở Halvenor Deskbridge");
    EXPECT_EQ(running[0].action, TrayAction::Open);
    EXPECT_TRUE(running[0].is_default);
    EXPECT_EQ(running[1].label, "Dừng khẩn cấp");
    EXPECT_EQ(running[1].action, TrayAction::Stop);
    EXPECT_FALSE(running[2].action.has_value());
    EXPECT_EQ(running[3].label, "Thoát bảng điều khiển");
    EXPECT_EQ(running[3].action, TrayAction::Quit);

    const auto stopped = tray_menu(true);
    EXPECT_EQ(stopped[1].label, "Cho phép hoạt động lại");
    EXPECT_EQ(stopped[1].action, TrayAction::AllowAgain);
    EXPECT_FALSE(stopped[1].is_default);
}

TEST(TrayMenu, OnlyExactlyOneSwitchesTheIconOff) {
    const auto before = platform::get_env("HDB_NO_TRAY");
    for (const auto& [value, off] : std::vector<std::pair<std::string, bool>>{
             {"1", true}, {"0", false}, {"", false}, {"true", false}, {"1 ", false}}) {
        platform::set_env("HDB_NO_TRAY", value);
        EXPECT_EQ(tray_switched_off(), off) << '"' << value << '"';
    }
    platform::unset_env("HDB_NO_TRAY");
    EXPECT_FALSE(tray_switched_off());
    if (before) {
        platform::set_env("HDB_NO_TRAY", *before);
    }
}

TEST_F(Hint, NoticeOnlyTheFirstTime) {
    EXPECT_TRUE(first_hide());
    EXPECT_EQ(platform::read_file(hint_file()).bytes, "1");
    EXPECT_FALSE(first_hide());
    ASSERT_TRUE(platform::write_file(hint_file(), ""));
    EXPECT_FALSE(first_hide());
}

// A link to a file already there counts as the hint shown; a dangling one
// is replaced, and nothing is made where it leads.
TEST_F(Hint, IsNeverWrittenThroughALinkAtItsName) {
    settings::ensure_home();
    constexpr platform::testing::Planted kDangling[] = {platform::testing::Planted::DanglingLink};
    const auto written = platform::testing::written_over_links(
        hint_file(), [] { EXPECT_TRUE(first_hide()); }, kDangling);
    for (const auto& [planted, bytes] : written) {
        EXPECT_EQ(bytes, "1") << platform::testing::planted_name(planted);
    }
}

}  // namespace
}  // namespace hdb::tray
